#include "platform/CCAppManager.h"

#include "platform/CCGLView.h"
#include "platform/CCMainWindow.h"
#include "platform/CCWebJS.h"
#include "platform/CCWebView.h"
#include "platform/WebViews.h"

#include <QDesktopServices>
#include <QUrl>

CCAppManager *gAppManager = nullptr;

// The page views are children of the main window, which deletes the ones still open after this
// manager is gone; here they are only forgotten.
CCAppManager::~CCAppManager() = default;

// The views are driven only through WebPageView, whose operations are all virtual: the game's
// executable then needs none of the views' code, which it loads as a module (WebViews.h).
namespace
{
WebPageView *page(CCWebJS *view)
{
    return view;
}

WebPageView *page(CCWebView *view)
{
    return view;
}
} // namespace

void CCAppManager::webJSOpenNative(const char *url)
{
    if (!webJS)
    {
        const WebViews *views = webViews();
        if (!views)
        {
            return;
        }
        webJS = views->createServerPage(gMainWindow);
        if (gMainWindow)
        {
            gMainWindow->addChild(page(webJS));
        }
    }
    page(webJS)->openPage(url);
    page(webJS)->hideView();
}

void CCAppManager::webJSCloseNative()
{
    if (webJS)
    {
        page(webJS)->close();
        webJS = nullptr;
    }
}

void CCAppManager::webViewOpenNative(const char *url, bool hidden)
{
    if (!webView)
    {
        const WebViews *views = webViews();
        if (!views)
        {
            return;
        }
        webView = views->createPage(gMainWindow);
        if (gMainWindow)
        {
            gMainWindow->addChild(page(webView));
        }
    }
    page(webView)->openPage(url);
    if (hidden)
    {
        page(webView)->hideView();
    }
    else if (glView)
    {
        glView->hide();
    }
}

void CCAppManager::webViewCloseNative()
{
    if (webView)
    {
        page(webView)->close();
        webView = nullptr;
    }
}

void CCAppManager::webBrowserOpenNative(const char *url)
{
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray(url ? url : "")));
}

void CCAppManager::fbLoginOpenNative()
{
    const WebViews *views = webViews();
    if (!views)
    {
        return;
    }
    if (glView)
    {
        glView->hide();
    }
    MainWindowChild *login = views->openSignIn(gMainWindow);
    if (gMainWindow)
    {
        gMainWindow->addChild(login);
    }
}

void CCAppManager::glViewShowNative(bool show)
{
    if (glView)
    {
        glView->setVisible(show);
    }
}

bool CCAppManager::webJSLoadedNative() const
{
    return webJS && page(webJS)->isPageLoaded();
}

bool CCAppManager::webViewLoadedNative() const
{
    return webView && page(webView)->isPageLoaded();
}

void CCAppManager::evaluateWebJS(const char *script, CCText &result)
{
    if (webJS)
    {
        page(webJS)->evaluateScript(script, result);
    }
}

void CCAppManager::evaluateWebView(const char *script, CCText &result)
{
    if (webView)
    {
        page(webView)->evaluateScript(script, result);
    }
}
