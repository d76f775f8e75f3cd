#pragma once

#include "engine/CCText.h"
#include "platform/WebPageView.h"

#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslError>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;
class QWebView;
class QWidget;

// A web page laid over the main window: loads a URL through its own network manager (with a
// connection probe beside the page load), reports the load once to the engine, shows the page's
// title and progress as the window title, and evaluates scripts. CCWebJS (the hidden server
// page) and CCWebView (a visible page) differ only in where they report.
class CCWebPage : public QObject, public WebPageView
{
    Q_OBJECT

public:
    // Where the proxies to try come from; the system configuration unless replaced (tests).
    using ProxySource = QList<QNetworkProxy> (*)();
    static void setProxySource(ProxySource source);

    explicit CCWebPage(QWidget *parent);
    ~CCWebPage() override;

    void openPage(const char *address) override;
    void evaluateScript(const char *script, CCText &result) override;
    bool isLoaded() const { return progress == 100 && !failed; }
    bool isPageLoaded() const override { return isLoaded(); }
    void hideView() override;
    const char *pageURL() const { return url.cString(); }
    void close() override;

    void setViewGeometry(int x, int y, int width, int height) override;

    QWebView *view() const;
    QNetworkAccessManager *network() const;
    int nextProxyIndex() const { return proxyIndex; }

    // Process-wide web storage in the cache directory; applied by every new page view.
    static void applyStorageSettings();

protected:
    virtual void reportLoaded(const char *url, const char *data) = 0;

private slots:
    void sslErrorHandler(QNetworkReply *reply, const QList<QSslError> &errors);
    void clickedLink(const QUrl &link);
    void finishedSlot(QNetworkReply *reply);
    void finishLoading(bool ok);
    void setProgress(int value);
    void adjustTitle();
    void contentsChanged();

private:
    void chooseProxy();

    QPointer<QWidget> parentWidget;
    QString savedTitle;
    // Owned; a child widget of the main window, so held through a guard.
    QPointer<QWebView> webView;
    // Owned (Qt child of this object); also serves every request of the page.
    QPointer<QNetworkAccessManager> networkManager;
    int proxyIndex = 0;
    CCText url;
    int progress = 0;
    bool failed = false;
    bool closed = false;
    // The connection probes this view sent. Only these replies are released here: the page's
    // own replies belong to WebKit, which still reads them after the finished signal.
    QSet<QNetworkReply *> probes;
};
