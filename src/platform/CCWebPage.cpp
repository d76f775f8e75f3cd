#include "platform/CCWebPage.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCSettings.h"
#include "platform/CCMainWindow.h"
#include "platform/WebViewWindow.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVariant>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QWidget>

namespace
{
// 5 * 1024 * 1024 bytes, or 5 MiB, applied separately to offline storage and to the web
// application cache.
const int storageQuota = 5242880;

QList<QNetworkProxy> systemProxies()
{
    return QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QString::fromUtf8(CCSettings::current().proxyQueryAddress.buffer))));
}

CCWebPage::ProxySource proxySource = systemProxies;
} // namespace

void CCWebPage::setProxySource(ProxySource source)
{
    // Null restores the system configuration. Pages already open keep their current proxy until
    // they next call chooseProxy.
    proxySource = source ? source : systemProxies;
}

void CCWebPage::applyStorageSettings()
{
    QWebSettings *settings = QWebSettings::globalSettings();
    settings->setAttribute(QWebSettings::LocalStorageEnabled, true);
    settings->setAttribute(QWebSettings::OfflineStorageDatabaseEnabled, true);
    settings->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, true);
    const QString cachePath = QString::fromUtf8(applicationStoragePath());
    QWebSettings::enablePersistentStorage(cachePath);
    // Persistent storage also switches on WebKit's icon database, whose favicon requests would
    // fail on servers without one and count as a failed connection. No page here shows icons.
    QWebSettings::setIconDatabasePath(QString());
    QWebSettings::setOfflineStorageDefaultQuota(storageQuota);
    QWebSettings::setOfflineWebApplicationCacheQuota(storageQuota);
    QWebSettings::setOfflineStoragePath(cachePath);
}

CCWebPage::CCWebPage(QWidget *parent) : parentWidget(parent)
{
    applyStorageSettings();
    if (parent)
    {
        savedTitle = parent->windowTitle();
    }
    webView = new QWebView(parent);
    connect(webView, &QWebView::titleChanged, this, &CCWebPage::adjustTitle);
    connect(webView, &QWebView::loadProgress, this, &CCWebPage::setProgress);
    connect(webView, &QWebView::loadFinished, this, &CCWebPage::finishLoading);
    connect(webView, &QWebView::linkClicked, this, &CCWebPage::clickedLink);
    connect(webView->page(), &QWebPage::contentsChanged, this, &CCWebPage::contentsChanged);
    networkManager = new QNetworkAccessManager(this);
    chooseProxy();
    connect(networkManager, &QNetworkAccessManager::sslErrors, this, &CCWebPage::sslErrorHandler);
    webView->show();
}

CCWebPage::~CCWebPage()
{
    if (gMainWindow)
    {
        gMainWindow->removeChild(this);
    }
    // Deleting the view ends a load still running, and its loadFinished must not reach this
    // half-destroyed page.
    if (webView)
    {
        webView->disconnect(this);
        if (webView->page())
        {
            webView->page()->disconnect(this);
        }
    }
    delete webView.data();
    delete networkManager.data();
}

QWebView *CCWebPage::view() const
{
    return webView.data();
}

void CCWebPage::hideView()
{
    if (webView)
    {
        webView->hide();
    }
}

QNetworkAccessManager *CCWebPage::network() const
{
    return networkManager.data();
}

// Each failed connection moves on to the next system proxy, wrapping around.
void CCWebPage::chooseProxy()
{
    const QList<QNetworkProxy> proxies = proxySource();
    if (proxies.isEmpty() || !networkManager)
    {
        return;
    }
    // Checked on each call because the list is fetched anew and may have shrunk. With two proxies
    // the constructor takes 0, the open after a failure takes 1, and the open after another
    // failure wraps to 0.
    if (proxyIndex >= proxies.size())
    {
        proxyIndex = 0;
    }
    networkManager->setProxy(proxies.at(proxyIndex));
    proxyIndex += 1;
}

void CCWebPage::openPage(const char *address)
{
    url.set(address ? address : "");
    // The page being replaced no longer counts as loaded: no script or poll may reach it
    // between this request and the new page's first progress report.
    progress = 0;
    // Only an open that follows a failure changes proxy; after a good load the working one is
    // kept.
    if (failed)
    {
        chooseProxy();
        failed = false;
    }
    if (!webView || !networkManager)
    {
        return;
    }
    // The manager must be in place before load(), so that the page's own requests use the chosen
    // proxy and their errors reach finishedSlot.
    webView->page()->setNetworkAccessManager(networkManager);
    // Later opens repeat this call on the same manager; a second connection would handle each
    // reply twice.
    connect(networkManager, &QNetworkAccessManager::finished, this, &CCWebPage::finishedSlot, Qt::UniqueConnection);
    const QUrl target = QUrl::fromEncoded(QByteArray(pageURL()));
    probes.insert(networkManager->get(QNetworkRequest(target)));
    webView->load(target);
}

// Without a view the result is left untouched. A value that has no text form, such as a script
// object, gives an empty text, while the number 3 gives "3".
void CCWebPage::evaluateScript(const char *script, CCText &result)
{
    if (!webView)
    {
        return;
    }
    const QVariant value = webView->page()->mainFrame()->evaluateJavaScript(QString::fromUtf8(script ? script : ""));
    const QByteArray text = value.canConvert<QString>() ? value.toString().toUtf8() : QByteArray();
    result.set(text.constData());
}

void CCWebPage::close()
{
    // Stops further title changes, while closed stops failure reports from replies that end during
    // or after the release.
    parentWidget = nullptr;
    closed = true;
    WebViewWindow::release(webView, networkManager);
    // Deferred because close may be called while one of this object's slots is still running.
    deleteLater();
}

void CCWebPage::setViewGeometry(int x, int y, int width, int height)
{
    WebViewWindow::place(webView, x, y, width, height);
}

// Certificate errors are not overridden: the reply fails and finishedSlot reports it.
void CCWebPage::sslErrorHandler(QNetworkReply *, const QList<QSslError> &)
{
}

void CCWebPage::clickedLink(const QUrl &link)
{
    openPage(link.toEncoded().constData());
}

void CCWebPage::finishedSlot(QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    // Cancelled requests are passed over, since replacing or stopping a page cancels what it was
    // still loading.
    if (!closed && error != QNetworkReply::NoError && error != QNetworkReply::OperationCanceledError)
    {
        // One page can have several failing replies, the probe's and its own; only the first is
        // reported until openPage clears the flag.
        if (!failed)
        {
            reportLoaded(pageURL(), "");
        }
        failed = true;
        if (parentWidget)
        {
            parentWidget->setWindowTitle(QStringLiteral("Failed to Connect.."));
        }
    }
    // Outside the error check, so probes that succeeded or ended after close are released too.
    if (probes.remove(reply))
    {
        reply->deleteLater();
    }
}

// WebKit's ok flag is not consulted: only a reply error marks the page as failed.
void CCWebPage::finishLoading(bool)
{
    // Set before the report, so isLoaded() is already true for code that reportLoaded calls.
    progress = 100;
    adjustTitle();
    // A failed page was already reported by finishedSlot, and reporting it here would announce it
    // twice.
    if (!failed)
    {
        reportLoaded(pageURL(), "");
    }
}

void CCWebPage::setProgress(int value)
{
    progress = value;
    adjustTitle();
}

void CCWebPage::adjustTitle()
{
    // parentWidget is null after close, which leaves the title to whoever sets it next.
    if (!parentWidget || !webView)
    {
        return;
    }
    // A failed connection keeps its message until the next open.
    if (failed)
    {
        parentWidget->setWindowTitle(QStringLiteral("Failed to Connect.."));
    }
    else
    {
        parentWidget->setWindowTitle(WebViewWindow::title(*webView, progress));
    }
}

void CCWebPage::contentsChanged()
{
}
