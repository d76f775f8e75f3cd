#include "XServerConnection.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

XServerConnection::XServerConnection()
{
    // The previous test's last client may just have left: wait out the server's reset.
    for (int attempt = 0; attempt < 100 && !display; ++attempt)
    {
        display = XOpenDisplay(nullptr);
        if (!display)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

XServerConnection::~XServerConnection()
{
    if (display)
    {
        XCloseDisplay(static_cast<Display *>(display));
    }
}
