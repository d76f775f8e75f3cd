#pragma once

#include "platform/MainWindowChild.h"

#include <QList>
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

// The Facebook sign-in window: shows the OAuth dialog over the hidden game view, captures the
// token when the dialog redirects to its success page (with this login's state value), and then
// closes itself and finishes the login. The form's e-mail and password are remembered in memory
// only, to refill the form after a reload.
class CCFBWebView : public QObject, public MainWindowChild
{
    Q_OBJECT

public:
    explicit CCFBWebView(QWidget *parent);
    ~CCFBWebView() override;

    void setViewGeometry(int x, int y, int width, int height) override;

    QWebView *view() const;
    bool isFinished() const { return finished; }
    // The login window on screen, or null.
    static CCFBWebView *current();

private slots:
    void adjustTitle();
    void setProgress(int value);
    void finishLoading(bool ok);
    void clickedLink(const QUrl &link);
    void contentsChanged();
    void finishedSlot(QNetworkReply *reply);
    void sslErrorHandler(QNetworkReply *reply, const QList<QSslError> &errors);
    // The frame's address keeps the fragment that carries the token, which requests drop.
    void frameURLChanged(const QUrl &url);

private:
    void navigate(const QUrl &address);
    // The success page reached: title by outcome, then close.
    void endOnSuccessPage();
    void failLogin();
    void closeLogin();

    QPointer<QWidget> parentWidget;
    // Owned; a child widget of the main window, so held through a guard.
    QPointer<QWebView> webView;
    // Owned (Qt child of this object); serves the page's requests too.
    QPointer<QNetworkAccessManager> networkManager;
    int progress = 0;
    bool finished = false;
    QString savedTitle;
    QString email;
    QString password;
    // The probes this view sent; the page's own replies belong to WebKit.
    QSet<QNetworkReply *> probes;
};
