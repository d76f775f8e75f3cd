#pragma once

#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QWebView;

// What the web views laid over the main window (the game's pages and the sign-in window) do
// alike with their view and its network manager.
namespace WebViewWindow
{
// Places the view; it may not grow past the area it is given.
void place(QWebView *view, int x, int y, int width, int height);
// The window title while a page loads: the page's title, with the progress until it is done.
QString title(const QWebView &view, int progress);
// Hides the view and lets Qt delete it and the network manager once their signals are done;
// both guards are left empty.
void release(QPointer<QWebView> &view, QPointer<QNetworkAccessManager> &network);
} // namespace WebViewWindow
