/*
 * Takes connections on a local port, cuts each one's incoming bytes into HTTP requests at the
 * blank line that ends the headers, and looks the request path up in the routes. The chosen route
 * decides whether the reply is whole, half sent or withheld. Everything after start() happens in
 * socket callbacks, so nothing is served unless the event loop turns.
 */
#include "FaultyServer.h"

#include <QHostAddress>

#include <memory>

FaultyServer::FaultyServer()
{
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *socket = server.nextPendingConnection())
        {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // A request may come in pieces, or several in one read, so each connection has its own
            // buffer, owned by the readyRead lambda.
            auto pending = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
                pending->append(socket->readAll());
                int end;
                while ((end = pending->indexOf("\r\n\r\n")) != -1)
                {
                    const QByteArray head = pending->left(end);
                    pending->remove(0, end + 4);
                    // "GET /a HTTP/1.1" gives "/a"; a malformed line gives an empty path, since
                    // value() tolerates a missing index.
                    answer(socket, head.split('\n').value(0).trimmed().split(' ').value(1));
                }
            });
        }
    });
}

bool FaultyServer::start()
{
    // Port 0 lets the system pick a free port, so url() is meaningful only after this succeeds.
    return server.listen(QHostAddress::LocalHost, 0);
}

QByteArray FaultyServer::url(const char *path) const
{
    return "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + path;
}

void FaultyServer::answer(QTcpSocket *socket, const QByteArray &path)
{
    hits.append(path);
    // A path without a route still succeeds: "/x" is answered with "body of /x".
    const Route route = routes.value(path, Route{200, "body of " + path, Fault::None});
    if (route.fault == Fault::Silent)
    {
        stalled.append(socket);
        return;
    }
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) +
                            (route.status == 200 ? " OK" : " Failed") +
                            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                            QByteArray::number(route.body.size()) + "\r\n\r\n";
    if (route.fault == Fault::MidReply)
    {
        // Content-Length announces the whole body, so the client goes on waiting: of 5 bytes it
        // gets 2.
        socket->write(head + route.body.left(route.body.size() / 2));
        stalled.append(socket);
        return;
    }
    socket->write(head + route.body);
}
