/*
 * Accepts local connections, cuts the incoming bytes into requests and answers each by its route:
 * at once, after a delay, or when releaseHeld() is called. Each request raises the open count on
 * arrival, and it drops again when the answer is written or the client is found to be gone.
 * Everything runs from Qt events, so nothing is answered unless the test pumps the event loop.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

TestHttpServer::TestHttpServer()
{
    QObject::connect(&server, &QTcpServer::newConnection, [this] { onConnection(); });
}

TestHttpServer::~TestHttpServer()
{
    stop();
}

bool TestHttpServer::start()
{
    clock.start();
    // Port 0 lets the system pick a free port, so url() is meaningful only after start() has
    // succeeded.
    if (!server.listen(QHostAddress::LocalHost, 0))
    {
        return false;
    }
    port = server.serverPort();
    return true;
}

void TestHttpServer::stop()
{
    // Closing ends listening only; sockets already accepted stay open.
    server.close();
}

QByteArray TestHttpServer::url(const char *path) const
{
    return "http://127.0.0.1:" + QByteArray::number(port) + path;
}

void TestHttpServer::onConnection()
{
    while (QTcpSocket *socket = server.nextPendingConnection())
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A keep-alive connection may carry several requests; each is answered in turn.
        auto pending = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
            pending->append(socket->readAll());
            int end;
            // TCP may deliver half a request or several at once, so only text up to a blank line
            // is taken and the rest waits for the next read.
            while ((end = pending->indexOf("\r\n\r\n")) != -1)
            {
                const QByteArray head = pending->left(end);
                pending->remove(0, end + 4);
                const QList<QByteArray> requestLine = head.split('\n').value(0).trimmed().split(' ');
                onRequest(socket, requestLine.value(1));
            }
        });
    }
}

void TestHttpServer::onRequest(QTcpSocket *socket, const QByteArray &path)
{
    hits.append(Hit{path, clock.elapsed()});
    open++;
    if (open > maxOpen)
    {
        maxOpen = open;
    }
    const Route route = routes.value(path);
    // A held route ignores its delay.
    if (route.hold)
    {
        held.append(qMakePair(socket, path));
    }
    else if (route.delayMilliseconds > 0)
    {
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(route.delayMilliseconds, [this, guarded, path] {
            if (guarded)
            {
                respond(guarded, path);
            }
            else
            {
                // The client left before its answer was due, so the request is taken off the count
                // here because respond() will not run.
                open--;
            }
        });
    }
    else
    {
        respond(socket, path);
    }
}

void TestHttpServer::releaseHeld()
{
    // The list is emptied before answering, so a request held afterwards waits for the next
    // release.
    const auto answers = held;
    held.clear();
    for (const auto &answer : answers)
    {
        if (answer.first)
        {
            respond(answer.first, answer.second);
        }
        else
        {
            open--;
        }
    }
}

void TestHttpServer::respond(QTcpSocket *socket, const QByteArray &path)
{
    open--;
    // The route is looked up again, so one changed while the request waited decides the status and
    // body sent.
    Route route = routes.value(path);
    if (!routes.contains(path))
    {
        route.body = "body of " + path;
    }
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + (route.status == 200 ? " OK" : " Error") +
                            "\r\nContent-Type: text/plain\r\nX-Test-Path: " + path +
                            "\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                            "\r\nConnection: close\r\n\r\n";
    if (route.stopMidReply)
    {
        // Content-Length still announces the full body: for 10 bytes, 5 are sent and the client
        // keeps waiting.
        socket->write(head + route.body.left(route.body.size() / 2));
        stalled.append(socket);
        return;
    }
    socket->write(head + route.body);
    // Qt sends the data still queued before it closes the connection.
    socket->disconnectFromHost();
}
