#include "engine/CCDeviceURLManager.h"

#include "engine/CCText.h"
#include "engine/CCURLRequest.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cstdio>

namespace
{
void setText(CCText &text, const QByteArray &bytes)
{
    if (bytes.isEmpty())
    {
        text.set("");
    }
    else
    {
        text.setBytes(bytes.constData(), bytes.size());
    }
}
} // namespace

CCDeviceURLManager::CCDeviceURLManager(const char *proxyQueryAddress)
{
    if (proxyQueryAddress && *proxyQueryAddress)
    {
        const QNetworkProxyQuery query(QUrl(QString::fromUtf8(proxyQueryAddress)), QNetworkProxyQuery::UrlRequest);
        // The last proxy the system names is the one used.
        for (const QNetworkProxy &proxy : QNetworkProxyFactory::systemProxyForQuery(query))
        {
            manager.setProxy(proxy);
        }
    }
    // A server that stops sending mid-reply would otherwise hold its request, and with it a
    // download slot, for as long as the connection stays open: the queue behind it would stall.
    manager.setTransferTimeout(kTransferTimeoutMs);
    connect(&manager, &QNetworkAccessManager::finished, this, &CCDeviceURLManager::downloadFinished);
}

CCDeviceURLManager::~CCDeviceURLManager()
{
    // Replies still running belong to the manager, which aborts and deletes them with itself;
    // none of them may reach a request any more.
    forgetInFlight();
    disconnect(&manager, nullptr, this, nullptr);
}

void CCDeviceURLManager::startRequest(CCURLRequest *request)
{
    request->state = CCURLRequest::StateSent;
    QNetworkRequest networkRequest(QUrl::fromEncoded(QByteArray(request->url.buffer, request->url.length)));
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(networkRequest);
    inFlight.add(request);
    inFlightReplies.add(reply);
    // Checked while the reply arrives: a stated length over the limit is refused at its first
    // bytes, and a reply without one is cut as soon as it passes the limit, so at most the limit
    // (plus one network read) is ever held.
    const qint64 maxBytes = request->maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
        {
            cutTooLarge(reply);
        }
    });
    // Error replies (a 404 with an endless body) report no progress, only their bytes.
    connect(reply, &QIODevice::readyRead, this, [this, reply, maxBytes] {
        if (reply->bytesAvailable() > maxBytes)
        {
            cutTooLarge(reply);
        }
    });
}

void CCDeviceURLManager::cutTooLarge(QNetworkReply *reply)
{
    const int index = inFlightReplies.find(reply);
    if (index == -1)
    {
        // Forgotten (cancelled): nobody reads it, so nothing more of it need arrive.
        if (!reply->isFinished())
        {
            reply->abort();
        }
        return;
    }
    CCURLRequest *request = inFlight.get(index);
    if (!request->tooLarge)
    {
        request->tooLarge = true;
        // The address may carry a token: only its host is named.
        std::printf("CCDeviceURLManager: WARNING! A reply from %s passed %i bytes and was dropped.\n",
                    reply->url().host().toUtf8().constData(), request->maxBytes);
        std::fflush(stdout);
    }
    // Aborting finishes the reply at once (downloadFinished runs inside this call).
    if (!reply->isFinished())
    {
        reply->abort();
    }
}

void CCDeviceURLManager::forgetInFlight()
{
    inFlight.freeList();
    inFlightReplies.freeList();
}

void CCDeviceURLManager::downloadFinished(QNetworkReply *reply)
{
    // Matched by the reply itself rather than by its URL text, so a request whose URL merely
    // contains another one's never receives the wrong reply.
    const int index = inFlightReplies.find(reply);
    if (index == -1)
    {
        reply->deleteLater();
        return;
    }
    CCURLRequest *request = inFlight.get(index);
    // A reply that arrived whole between two progress reports is checked here.
    if (!request->tooLarge && reply->bytesAvailable() > request->maxBytes)
    {
        cutTooLarge(reply);
    }
    for (const QNetworkReply::RawHeaderPair &header : reply->rawHeaderPairs())
    {
        CCText *name = new CCText();
        setText(*name, header.first);
        request->headerNames.add(name);
        CCText *value = new CCText();
        setText(*value, header.second);
        request->headerValues.add(value);
    }
    if (request->tooLarge)
    {
        request->state = CCURLRequest::StateNetworkError;
    }
    else if (reply->error() != QNetworkReply::NoError)
    {
        request->state = CCURLRequest::StateNetworkError;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400 && status < 500)
        {
            setText(request->errorBody, reply->readAll());
        }
    }
    else
    {
        setText(request->data, reply->readAll());
        request->state = CCURLRequest::StateDownloaded;
    }
    inFlight.removeIndex(index);
    inFlightReplies.removeIndex(index);
    reply->deleteLater();
}
