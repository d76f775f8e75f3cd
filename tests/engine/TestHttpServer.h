#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for download tests. It runs on the test's event loop,
// records every request it receives, and can delay or hold its answers so tests see how many
// requests are open at once, or fail the way real services do: a held answer that is never
// released is a server fallen silent, and a reply can stop half way with the connection open.
class TestHttpServer
{
public:
    struct Hit
    {
        QByteArray path;
        qint64 atMilliseconds; // since the server started
    };
    struct Route
    {
        int status = 200;
        QByteArray body;
        int delayMilliseconds = 0;
        bool hold = false;         // answered only by releaseHeld()
        bool stopMidReply = false; // the headers and half the body, then nothing, connection open
        // Instead of body: this many filler bytes, sent as fast as the client takes them, with
        // the length stated in the headers or (statedLength false) the end marked by closing.
        qint64 streamBytes = 0;
        bool statedLength = true;
        QByteArray contentType = "text/plain";
    };

    TestHttpServer();
    ~TestHttpServer();

    bool start();
    void stop();
    QByteArray url(const char *path) const;
    // Paths without a route answer 200 with the body "body of <path>".
    void setRoute(const QByteArray &path, const Route &route) { routes[path] = route; }
    void releaseHeld();
    int heldCount() const { return held.size(); }

    QList<Hit> hits;
    int open = 0;             // requests received and not answered yet
    int maxOpen = 0;          // the most that were open at once
    qint64 streamedBytes = 0; // body bytes of streamed routes that reached the network

private:
    void onConnection();
    void onRequest(QTcpSocket *socket, const QByteArray &path);
    void respond(QTcpSocket *socket, const QByteArray &path);
    void stream(QTcpSocket *socket, qint64 bytes);

    QTcpServer server;
    QElapsedTimer clock;
    quint16 port = 0;
    QHash<QByteArray, Route> routes;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> held;
    QList<QPointer<QTcpSocket>> stalled; // left open mid-reply until the server goes
};
