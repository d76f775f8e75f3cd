/*
 * Runs one sign-in, from the constructor to closeLogin. The constructor builds the view and its
 * network manager and, if a login URL could be built, calls navigate, which requests the address
 * twice: as a probe and as the page load. Page and probe share the manager, so finishedSlot
 * receives the replies of both. It and frameURLChanged look for the success redirect, and
 * whichever sees it first ends the login. Success and failure both pass through closeLogin, whose
 * finished flag makes later replies and address changes leave the outcome alone until the event
 * loop deletes the object.
 */
#include "platform/CCFBWebView.h"

#include "engine/CCJSString.h"
#include "engine/CCSettings.h"
#include "engine/CCText.h"
#include "facebook/CCFBApi.h"
#include "platform/CCMainWindow.h"
#include "platform/CCWebPage.h"
#include "platform/WebViewWindow.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QWidget>

namespace
{
const char failedTitle[] = "Failed to Login..";
// Holds the newest login until that object is deleted, so between closeLogin and the deferred
// delete current() can return a login whose isFinished() is already true.
CCFBWebView *openWindow = nullptr;

// Sets an input's value from a remembered text, passed as an escaped string literal.
QString fillScript(const char *elementID, const QString &value)
{
    CCText script("var element = document.getElementById(");
    CCJSString::appendLiteral(script, elementID);
    script.append("); if (element) { element.value = ");
    CCJSString::appendLiteral(script, value.toUtf8().constData());
    script.append("; }");
    return QString::fromUtf8(script.buffer);
}
} // namespace

CCFBWebView *CCFBWebView::current()
{
    return openWindow;
}

CCFBWebView::CCFBWebView(QWidget *parent) : parentWidget(parent)
{
    openWindow = this;
    CCWebPage::applyStorageSettings();
    if (parent)
    {
        savedTitle = parent->windowTitle();
    }
    webView = new QWebView(parent);
    connect(webView, &QWebView::titleChanged, this, &CCFBWebView::adjustTitle);
    connect(webView, &QWebView::loadProgress, this, &CCFBWebView::setProgress);
    connect(webView, &QWebView::loadFinished, this, &CCFBWebView::finishLoading);
    connect(webView, &QWebView::linkClicked, this, &CCFBWebView::clickedLink);
    connect(webView->page(), &QWebPage::contentsChanged, this, &CCFBWebView::contentsChanged);
    connect(webView->page()->mainFrame(), &QWebFrame::urlChanged, this, &CCFBWebView::frameURLChanged);

    networkManager = new QNetworkAccessManager(this);
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QString::fromUtf8(CCSettings::current().proxyQueryAddress.buffer))));
    if (!proxies.isEmpty())
    {
        // The last system proxy serves the whole login, without the rotation CCWebPage does after
        // a failure. An empty list leaves the manager's proxy as it was.
        networkManager->setProxy(proxies.last());
    }
    connect(networkManager, &QNetworkAccessManager::sslErrors, this, &CCFBWebView::sslErrorHandler);

    CCText loginURL;
    CCFBApi::BuildLoginURL(loginURL);
    webView->show();
    if (loginURL.isEmpty())
    {
        // The sign-in host may not receive a password: end at once, after the caller has
        // finished setting this view up.
        QTimer::singleShot(0, this, &CCFBWebView::failLogin);
        return;
    }
    navigate(QUrl::fromEncoded(QByteArray(loginURL.buffer)));
}

CCFBWebView::~CCFBWebView()
{
    // A newer login may have replaced this one while it waited for its deferred delete, and that
    // entry must stay.
    if (openWindow == this)
    {
        openWindow = nullptr;
    }
    if (gMainWindow)
    {
        gMainWindow->removeChild(this);
    }
    // The guards are null if Qt has deleted the objects already, and deleting null does nothing.
    // The view goes first because its page sends requests through the manager.
    delete webView.data();
    delete networkManager.data();
}

QWebView *CCFBWebView::view() const
{
    return webView.data();
}

void CCFBWebView::setViewGeometry(int x, int y, int width, int height)
{
    WebViewWindow::place(webView, x, y, width, height);
}

void CCFBWebView::navigate(const QUrl &address)
{
    if (!webView || !networkManager)
    {
        return;
    }
    // Must come before load(), or the page's requests would bypass the chosen proxy and
    // finishedSlot.
    webView->page()->setNetworkAccessManager(networkManager);
    // navigate can run more than once on the same manager; without the unique connection
    // finishedSlot would then run several times for one reply.
    connect(networkManager, &QNetworkAccessManager::finished, this, &CCFBWebView::finishedSlot, Qt::UniqueConnection);
    probes.insert(networkManager->get(QNetworkRequest(address)));
    webView->load(address);
}

void CCFBWebView::adjustTitle()
{
    // closeLogin clears parentWidget, so a title or progress signal arriving later cannot
    // overwrite the final title.
    if (!parentWidget || !webView)
    {
        return;
    }
    parentWidget->setWindowTitle(WebViewWindow::title(*webView, progress));
}

void CCFBWebView::setProgress(int value)
{
    progress = value;
    adjustTitle();
}

// Refills the form after a reload; it is not submitted.
void CCFBWebView::finishLoading(bool)
{
    progress = 100;
    adjustTitle();
    if (!webView || finished)
    {
        return;
    }
    QWebFrame *frame = webView->page()->mainFrame();
    frame->evaluateJavaScript(fillScript("email", email));
    frame->evaluateJavaScript(fillScript("pass", password));
}

void CCFBWebView::clickedLink(const QUrl &link)
{
    navigate(link);
}

// Copies the form's values whenever the content changes, so finishLoading has them when a reload
// empties the form. A page without one of the inputs leaves that remembered value as it was.
void CCFBWebView::contentsChanged()
{
    if (!webView || finished)
    {
        return;
    }
    QWebFrame *frame = webView->page()->mainFrame();
    QWebElement emailInput = frame->findFirstElement(QStringLiteral("input[id=email]"));
    QWebElement passwordInput = frame->findFirstElement(QStringLiteral("input[id=pass]"));
    if (!emailInput.isNull())
    {
        email = emailInput.evaluateJavaScript(QStringLiteral("this.value")).toString();
    }
    if (!passwordInput.isNull())
    {
        password = passwordInput.evaluateJavaScript(QStringLiteral("this.value")).toString();
    }
}

void CCFBWebView::finishedSlot(QNetworkReply *reply)
{
    // Looked up even when the login is finished, so that a late probe reply is still released
    // below.
    const bool probe = probes.remove(reply);
    if (!finished)
    {
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::NoError)
        {
            const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            if (contentType.contains("html") && CCFBApi::CheckLoginRedirect(reply->url().toEncoded().constData()))
            {
                endOnSuccessPage();
            }
        }
        else if (error != QNetworkReply::HostNotFoundError && error != QNetworkReply::OperationCanceledError)
        {
            // An error other than an unknown host or a cancelled request ends the login, whether
            // it came from the probe or from something the page itself requested.
            failLogin();
        }
    }
    if (probe)
    {
        reply->deleteLater();
    }
}

void CCFBWebView::frameURLChanged(const QUrl &url)
{
    if (!finished && CCFBApi::CheckLoginRedirect(url.toEncoded().constData()))
    {
        endOnSuccessPage();
    }
}

// TLS errors are not ignored: the reply fails and finishedSlot ends the login.
void CCFBWebView::sslErrorHandler(QNetworkReply *, const QList<QSslError> &)
{
}

// Relies on its callers to have checked finished. Reaching the success page is not enough: an
// empty accessToken gives the failure title, otherwise the title saved by the constructor returns.
// The title is set first because closeLogin clears parentWidget.
void CCFBWebView::endOnSuccessPage()
{
    if (parentWidget)
    {
        parentWidget->setWindowTitle(CCFBApi::accessToken.isEmpty() ? QString::fromLatin1(failedTitle) : savedTitle);
    }
    closeLogin();
}

void CCFBWebView::failLogin()
{
    if (finished)
    {
        return;
    }
    if (parentWidget)
    {
        parentWidget->setWindowTitle(QString::fromLatin1(failedTitle));
    }
    closeLogin();
}

void CCFBWebView::closeLogin()
{
    if (finished)
    {
        return;
    }
    parentWidget = nullptr;
    // Set before the view and manager are released, so signals raised by that step find the login
    // over and cannot end it a second time.
    finished = true;
    // Overwritten before clear(), which by itself would just let go of the buffer with the text
    // still in it.
    email.fill(QChar(' '));
    password.fill(QChar(' '));
    email.clear();
    password.clear();
    WebViewWindow::release(webView, networkManager);
    // closeLogin is reached from this object's own slots, so the delete waits for the event loop
    // and the callers can return into a live object.
    deleteLater();
    CCFBApi::FinishLogin();
}
