#pragma once

#include "engine/CCTypedList.h"

class CCText;
class CCTextCallback;

// The engine side of the app manager: what engine, game, multiplayer and Facebook code call to
// reach the platform's widgets without including them. Requests either run at once (native =
// true: the caller is on the platform side already) or are queued as native jobs; results come
// back through the four listener lists. The platform's CCAppManager derives from this class and
// supplies the widget work through the protected virtual operations; constructing it registers
// it. Without a registered platform side every request is dropped and no page is ever loaded.
class CCAppManagerBase
{
public:
    CCAppManagerBase();
    virtual ~CCAppManagerBase();
    CCAppManagerBase(const CCAppManagerBase &) = delete;
    CCAppManagerBase &operator=(const CCAppManagerBase &) = delete;

    // The registered platform side, or null.
    static CCAppManagerBase *instance();

    int webViewPendingScripts = 0;
    int webJSPendingScripts = 0;

    // CCTextCallback lists. The registering object owns its entries and removes them before it
    // deletes them. Loaded listeners get [0] page URL, [1] extra data; script listeners
    // [0] the script's result.
    static CCTypedList<CCTextCallback> webViewLoadedListeners;
    static CCTypedList<CCTextCallback> webViewScriptListeners;
    static CCTypedList<CCTextCallback> webJSLoadedListeners;
    static CCTypedList<CCTextCallback> webJSScriptListeners;

    // Requests to the platform side.
    static void WebJSOpen(const char *url, bool native);
    static void WebJSClose(bool native);
    static void WebViewOpen(const char *url, bool hidden, bool native);
    static void WebViewClose(bool native);
    static void WebBrowserOpen(const char *url);
    // No platform behaviour on the desktop; accepted and dropped on the platform side.
    static void startVideoView(const char *path);
    static void stopVideoView();
    static void startARView();
    static void stopARView();
    static void SetKeyboard(bool show, const char *text);
    static void ToggleAdverts(bool show);
    // The Facebook login window over a hidden game view, and the game view's visibility.
    static void FBLoginOpen(bool native);
    static void GLViewShow(bool show, bool native);

    // Script and page operations (engine side). A script's result reaches the script listeners
    // before the call returns; a script run while the page is not loaded delivers nothing.
    static void runWebJSScript(const char *script);
    static void runWebViewScript(const char *script);
    static bool isWebJSLoaded();
    static bool isWebViewLoaded();
    static bool canPollWebJS();
    static bool isWebViewScriptPending();
    static bool isWebJSScriptPending();

    // Page-loaded reports from the page views; delivered in the next engine frame.
    static void WebJSLoadedNativeThread(const char *url, const char *data);
    static void WebViewLoadedNativeThread(const char *url, const char *data);

    // Gives every CCTextCallback in listeners the texts, in order, and runs it.
    static void deliverTexts(const CCTypedList<CCTextCallback> &listeners, const char *const *texts, int count);

protected:
    // Platform work, on the platform side.
    virtual void webJSOpenNative(const char *url) = 0;
    virtual void webJSCloseNative() = 0;
    virtual void webViewOpenNative(const char *url, bool hidden) = 0;
    virtual void webViewCloseNative() = 0;
    virtual void webBrowserOpenNative(const char *url) = 0;
    virtual void fbLoginOpenNative() = 0;
    virtual void glViewShowNative(bool show) = 0;
    virtual bool webJSLoadedNative() const = 0;
    virtual bool webViewLoadedNative() const = 0;
    // Evaluate in the page and store the value as UTF-8 text; without a page leave result as is.
    virtual void evaluateWebJS(const char *script, CCText &result) = 0;
    virtual void evaluateWebView(const char *script, CCText &result) = 0;
};
