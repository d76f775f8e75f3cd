#pragma once

// A view laid over the whole main window (the OpenGL view, the web views). Each one removes
// itself from the main window's children when it is destroyed.
class MainWindowChild
{
public:
    virtual ~MainWindowChild() = default;
    // Maximum size (width - x, height - y), then the geometry (x, y, width, height).
    virtual void setViewGeometry(int x, int y, int width, int height) = 0;
};
