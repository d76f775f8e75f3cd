#pragma once

// Keeps one connection to the X display open. Xvfb resets when its last client disconnects and
// refuses new connections meanwhile, so a test that starts programs one after another holds a
// connection of its own for its whole run. Xlib stays out of the header: its macros collide
// with gtest.
class XServerConnection
{
public:
    XServerConnection();
    ~XServerConnection();
    XServerConnection(const XServerConnection &) = delete;
    XServerConnection &operator=(const XServerConnection &) = delete;

    bool isOpen() const { return display != nullptr; }

private:
    void *display = nullptr;
};
