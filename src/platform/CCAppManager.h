#pragma once

#include "engine/CCAppManagerBase.h"

class CCGLView;
class CCWebJS;
class CCWebView;

// The platform side of the app manager: owns the web views laid over the main window and does
// the widget work the engine side (CCAppManagerBase) requests. Created and owned by the main
// window; constructing it registers it with the engine side.
class CCAppManager : public CCAppManagerBase
{
public:
    CCAppManager() = default;
    ~CCAppManager() override;

    CCGLView *glView = nullptr;   // owned: deleted by the main window after the engine is gone
    CCWebView *webView = nullptr; // a visible page; null until opened
    CCWebJS *webJS = nullptr;     // the hidden server page; null until opened
    void *videoView = nullptr;    // nothing opens one on this platform
    int orientationFlag = 1;      // not read

protected:
    void webJSOpenNative(const char *url) override;
    void webJSCloseNative() override;
    void webViewOpenNative(const char *url, bool hidden) override;
    void webViewCloseNative() override;
    void webBrowserOpenNative(const char *url) override;
    void fbLoginOpenNative() override;
    void glViewShowNative(bool show) override;
    bool webJSLoadedNative() const override;
    bool webViewLoadedNative() const override;
    void evaluateWebJS(const char *script, CCText &result) override;
    void evaluateWebView(const char *script, CCText &result) override;
};

extern CCAppManager *gAppManager;
