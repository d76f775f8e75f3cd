#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// An HTTP server on 127.0.0.1 that misbehaves the way real services do when they fail: it can
// answer, answer only part of a reply and then fall silent with the connection open, or never
// answer at all. It runs on the test's event loop.
class FaultyServer
{
public:
    enum class Fault
    {
        None,     // the whole reply
        Silent,   // the request is read, nothing is ever sent
        MidReply, // the headers and the first half of the body, then nothing
    };
    struct Route
    {
        int status = 200;
        QByteArray body;
        Fault fault = Fault::None;
    };

    FaultyServer();
    bool start();
    QByteArray url(const char *path) const;
    void setRoute(const QByteArray &path, const Route &route) { routes[path] = route; }

    QList<QByteArray> hits; // request paths in arrival order

private:
    void answer(QTcpSocket *socket, const QByteArray &path);

    QTcpServer server;
    QHash<QByteArray, Route> routes;
    QList<QPointer<QTcpSocket>> stalled; // kept open until the server goes
};
