#include "platform/CCAppManager.h"

#include "platform/CCFBWebView.h"
#include "platform/CCGLView.h"
#include "platform/CCMainWindow.h"
#include "platform/CCWebJS.h"
#include "platform/CCWebView.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWebView>

CCAppManager *gAppManager = nullptr;

// The page views are children of the main window, which deletes the ones still open after this
// manager is gone; here they are only forgotten.
CCAppManager::~CCAppManager() = default;

void CCAppManager::webJSOpenNative(const char *url)
{
    if (!webJS)
    {
        webJS = new CCWebJS(gMainWindow);
        if (gMainWindow)
        {
            gMainWindow->addChild(webJS);
        }
    }
    webJS->openPage(url);
    if (webJS->view())
    {
        webJS->view()->hide();
    }
}

void CCAppManager::webJSCloseNative()
{
    if (webJS)
    {
        webJS->close();
        webJS = nullptr;
    }
}

void CCAppManager::webViewOpenNative(const char *url, bool hidden)
{
    if (!webView)
    {
        webView = new CCWebView(gMainWindow);
        if (gMainWindow)
        {
            gMainWindow->addChild(webView);
        }
    }
    webView->openPage(url);
    if (hidden)
    {
        if (webView->view())
        {
            webView->view()->hide();
        }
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
        webView->close();
        webView = nullptr;
    }
}

void CCAppManager::webBrowserOpenNative(const char *url)
{
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray(url ? url : "")));
}

void CCAppManager::fbLoginOpenNative()
{
    if (glView)
    {
        glView->hide();
    }
    CCFBWebView *login = new CCFBWebView(gMainWindow);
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
    return webJS && webJS->isLoaded();
}

bool CCAppManager::webViewLoadedNative() const
{
    return webView && webView->isLoaded();
}

void CCAppManager::evaluateWebJS(const char *script, CCText &result)
{
    if (webJS)
    {
        webJS->evaluateScript(script, result);
    }
}

void CCAppManager::evaluateWebView(const char *script, CCText &result)
{
    if (webView)
    {
        webView->evaluateScript(script, result);
    }
}
