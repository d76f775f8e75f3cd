#pragma once

// What the game may know and ask of its window; the platform's main window fills it in and
// registers itself as gWindowState (null headless, where nothing is asked).
class CCWindowState
{
public:
    virtual ~CCWindowState();
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    // The window has the keyboard focus (true headless).
    virtual bool isFocused() const = 0;
};

extern CCWindowState *gWindowState;
