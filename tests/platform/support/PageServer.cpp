/*
 * Answers HTTP requests on a loopback port with one fixed page, or with a 404 while
 * failFirstRequests is above zero. start() has to succeed before url() is useful, since the system
 * picks the port when listening begins. The work happens in socket signals, so replies go out only
 * while Qt events are processed.
 */
#include "PageServer.h"

#include <QTcpSocket>

PageServer::PageServer(const QByteArray &html) : html(html)
{
    QObject::connect(&server, &QTcpServer::newConnection, [this]() { onConnection(); });
}

bool PageServer::start()
{
    return server.listen(QHostAddress::LocalHost, 0);
}

QByteArray PageServer::url(const char *path) const
{
    return "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + path;
}

void PageServer::onConnection()
{
    while (QTcpSocket *socket = server.nextPendingConnection())
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
            // A request may arrive in pieces, so the bytes so far are kept on the socket until the
            // blank line that ends the headers.
            const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            if (!socket->property("answered").toBool() && request.contains("\r\n\r\n"))
            {
                socket->setProperty("answered", true);
                requests += 1;
                const bool fail = failFirstRequests > 0;
                // Starting from 1, the first request fails and leaves 0, so the second gets the
                // page.
                failFirstRequests -= fail ? 1 : 0;
                const QByteArray body = fail ? QByteArray("<html><title>missing</title></html>") : html;
                socket->write(QByteArray(fail ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                              "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                // Bytes still queued are sent before the connection closes.
                socket->disconnectFromHost();
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}
