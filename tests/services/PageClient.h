#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWebView;

// The game's side of the server page: a hidden web view that evaluates the page's calls and
// polls its queued updates as JSON text, every 20 ms as the game's frames do.
class PageClient
{
public:
    PageClient();
    ~PageClient();

    bool load(const QString &url);
    QString run(const QString &script);

    // One poll: `pollNativeAppUpdates();` must answer a JSON array text. False when it did not.
    bool poll();
    // Polls until an update passes `test` (searching from update number `from`), or times out.
    const QJsonObject *waitFor(const std::function<bool(const QJsonObject &)> &test, int from = 0,
                               int timeoutMs = 8000);
    // A game update ("DedaduzGameUpdate") whose data has `key`; returns the data or an empty object.
    QJsonObject waitForGameUpdate(const QString &key, const std::function<bool(const QJsonObject &)> &test = nullptr,
                                  int from = 0);
    // The login sequence the game runs: "connected" → login → "services" → serviceLoginID → logged in.
    bool logIn();

    int mark() const { return received.size(); }
    const QString &loginID() const { return id; }
    const QString &lastPoll() const { return lastPollText; }

private:
    std::unique_ptr<QWebView> view;
    QList<QJsonObject> received;
    QString lastPollText;
    QString id;
};
