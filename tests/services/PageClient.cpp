/*
 * Loads a web page, runs scripts in it and collects the updates it queues. Each poll appends to
 * one list that is never shortened, so a position taken with mark() stays valid and a wait can
 * also find updates that arrived earlier. Waiting runs a nested event loop, which lets the page's
 * network traffic and timers go on.
 */
#include "PageClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace
{
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

PageClient::PageClient() : view(new QWebView)
{
}

// Defined here because the header only forward-declares QWebView, and unique_ptr needs the
// complete type to delete it.
PageClient::~PageClient() = default;

bool PageClient::load(const QString &url)
{
    bool ok = false;
    QEventLoop loop;
    // With the loop as context object, the connection ends when the loop is destroyed, so a late
    // signal cannot write to the dead local ok.
    QObject::connect(view.get(), &QWebView::loadFinished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    // On timeout ok is still false, so a page that never finishes counts as failed.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    view->load(QUrl(url));
    loop.exec();
    return ok;
}

QString PageClient::run(const QString &script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script).toString();
}

bool PageClient::poll()
{
    lastPollText = run("pollNativeAppUpdates();");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(lastPollText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    // An empty array adds nothing but still counts as a successful poll.
    for (const QJsonValue &value : doc.array())
        received.append(value.toObject());
    return true;
}

// The result points into received, so callers copy what they need before polling again. A failed
// poll ends the wait just as a timeout does.
const QJsonObject *PageClient::waitFor(const std::function<bool(const QJsonObject &)> &test, int from, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;)
    {
        // Searching before the time check means that the updates of the last poll are still
        // examined.
        for (int i = from; i < received.size(); ++i)
            if (test(received[i]))
                return &received[i];
        if (timer.elapsed() > timeoutMs || !poll())
            return nullptr;
        waitMs(20);
    }
}

QJsonObject PageClient::waitForGameUpdate(const QString &key, const std::function<bool(const QJsonObject &)> &test,
                                          int from)
{
    const QJsonObject *found = waitFor(
        [&](const QJsonObject &update) {
            if (update.value("id").toString() != "DedaduzGameUpdate")
                return false;
            const QJsonObject data = update.value("data").toObject();
            return data.contains(key) && (!test || test(data));
        },
        from);
    return found ? found->value("data").toObject() : QJsonObject();
}

bool PageClient::logIn()
{
    // All three waits search from this one mark, so an answer that arrives in the same poll as an
    // earlier one is not missed.
    const int from = mark();
    const QJsonObject *connected = waitFor([](const QJsonObject &u) { return u.value("id").toString() == "connected"; },
                                           from);
    if (!connected)
        return false;
    id = connected->value("data").toString();
    run(QString("login( \"%1\" );").arg(id));
    const QJsonObject *services = waitFor(
        [](const QJsonObject &u) {
            if (u.value("id").toString() != "services")
                return false;
            // Passes over service lists in which the entry is not running yet or is already logged
            // in.
            for (const QJsonValue &entry : u.value("list").toArray())
            {
                const QJsonObject service = entry.toObject();
                if (service.value("id").toString() == "dedaduz.js" && service.value("running").toBool() &&
                    !service.value("loggedIn").toBool())
                    return true;
            }
            return false;
        },
        from);
    if (!services)
        return false;
    run("serviceLoginID( \"dedaduz.js\" );");
    return waitFor([](const QJsonObject &u) { return u.value("id").toString() == "DedaduzLoggedIn"; }, from) != nullptr;
}
