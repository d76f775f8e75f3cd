/*
 * Passes a page's reported address and data unchanged to the app manager.
 */
#include "platform/CCWebView.h"

#include "engine/CCAppManagerBase.h"

CCWebView::CCWebView(QWidget *parent) : CCWebPage(parent)
{
}

void CCWebView::reportLoaded(const char *url, const char *data)
{
    CCAppManagerBase::WebViewLoadedNativeThread(url, data);
}
