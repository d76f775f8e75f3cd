#pragma once

#include <QByteArray>
#include <QTcpServer>

// A tiny HTTP server on 127.0.0.1 that serves one HTML page to every request, except that it
// can answer the first few requests with 404 (a failed reply as the client sees it).
class PageServer
{
public:
    explicit PageServer(const QByteArray &html);

    bool start();
    QByteArray url(const char *path = "/page.html") const;

    int failFirstRequests = 0;
    int requests = 0; // requests answered

private:
    void onConnection();

    QTcpServer server;
    QByteArray html;
};
