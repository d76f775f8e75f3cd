/*
 * Answers HTTP requests from the test's own event loop. Bytes arriving on a connection are cut
 * into requests at each blank line; a request is logged and counted as open, then its route
 * decides whether the answer goes out now, after a timer, or when the test releases it. Answers
 * are written through respond(), which lowers the open count; if the client left first, the
 * waiting code lowers it instead. The route is read again at answer time, so a route changed
 * meanwhile shapes the reply. start() must come before url(), because the port is known only then.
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
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide.
    if (!server.listen(QHostAddress::LocalHost, 0))
    {
        return false;
    }
    port = server.serverPort();
    return true;
}

void TestHttpServer::stop()
{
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
            // One read may bring half a request or several. Whatever follows the last blank line
            // stays in the buffer until more bytes arrive.
            while ((end = pending->indexOf("\r\n\r\n")) != -1)
            {
                const QByteArray head = pending->left(end);
                pending->remove(0, end + 4);
                // "GET /a HTTP/1.1" splits into three parts and value(1) is "/a". On a malformed
                // line value() gives an empty path instead of failing.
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
    // The list is copied and emptied first, so a request held while these answers go out joins the
    // new list, not the one being walked.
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
    Route route = routes.value(path);
    if (!routes.contains(path))
    {
        route.body = "body of " + path;
    }
    const qint64 length = route.streamBytes > 0 ? route.streamBytes : route.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + (route.status == 200 ? " OK" : " Error") +
                      "\r\nContent-Type: " + route.contentType + "\r\nX-Test-Path: " + path;
    if (route.statedLength)
    {
        head += "\r\nContent-Length: " + QByteArray::number(length);
    }
    head += "\r\nConnection: close\r\n\r\n";
    if (route.streamBytes > 0)
    {
        socket->write(head);
        stream(socket, route.streamBytes);
        return;
    }
    if (route.stopMidReply)
    {
        socket->write(head + route.body.left(route.body.size() / 2));
        stalled.append(socket);
        return;
    }
    socket->write(head + route.body);
    socket->disconnectFromHost();
}

void TestHttpServer::stream(QTcpSocket *socket, qint64 bytes)
{
    // Keeps about a megabyte queued in the socket and counts what the kernel took, so the
    // count is what left the server, not what waits in its buffer.
    static const QByteArray chunk(64 * 1024, 'x');
    auto left = std::make_shared<qint64>(bytes);
    auto refill = [socket, left] {
        while (*left > 0 && socket->bytesToWrite() < 1024 * 1024)
        {
            const qint64 n = qMin<qint64>(*left, chunk.size());
            socket->write(chunk.constData(), n);
            *left -= n;
        }
        if (*left == 0 && socket->bytesToWrite() == 0)
        {
            socket->disconnectFromHost();
        }
    };
    // The head is still queued here, and bytesWritten will report it together with the body. With
    // a head of 120 bytes, a first report of 1120 adds 1000 to streamedBytes.
    qint64 headLeft = socket->bytesToWrite();
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, refill, headLeft](qint64 written) mutable {
        const qint64 fromHead = qMin(headLeft, written);
        headLeft -= fromHead;
        streamedBytes += written - fromHead;
        refill();
    });
    refill();
}
