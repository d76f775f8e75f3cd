/*
 * Places, titles and tears down a web view for its owners, keeping no state between calls.
 */
#include "platform/WebViewWindow.h"

#include <QNetworkAccessManager>
#include <QWebView>

void WebViewWindow::place(QWebView *view, int x, int y, int width, int height)
{
    if (view)
    {
        // Qt bounds the geometry by the maximum size: with x = 100 and width = 800 the view
        // becomes 700 wide.
        view->setMaximumSize(width - x, height - y);
        view->setGeometry(x, y, width, height);
    }
}

QString WebViewWindow::title(const QWebView &view, int progress)
{
    if (progress > 0 && progress < 100)
    {
        return QStringLiteral("%1 (%2%)").arg(view.title()).arg(progress);
    }
    return view.title();
}

void WebViewWindow::release(QPointer<QWebView> &view, QPointer<QNetworkAccessManager> &network)
{
    if (view)
    {
        view->hide();
        view->deleteLater();
        view = nullptr;
    }
    if (network)
    {
        network->deleteLater();
        network = nullptr;
    }
}
