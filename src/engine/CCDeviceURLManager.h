#pragma once

#include "engine/CCTypedList.h"

#include <QNetworkAccessManager>
#include <QObject>

class QNetworkReply;
struct CCURLRequest;

// The platform downloader: plain GETs through one QNetworkAccessManager using the system proxy.
// Finished replies only fill in their request (state, data, headers); the URL manager's finish
// step runs the callbacks inside the next engine frame.
class CCDeviceURLManager : public QObject
{
    Q_OBJECT

public:
    // proxyQueryAddress: a public web address, used only to ask which system proxy applies.
    explicit CCDeviceURLManager(const char *proxyQueryAddress);
    ~CCDeviceURLManager() override;

    // A reply that sends nothing for this long fails as a network error.
    static constexpr int kTransferTimeoutMs = 20000;

    bool isReady() const { return true; }
    void startRequest(CCURLRequest *request);
    // Drops every in-flight request without aborting it; their replies are ignored.
    void forgetInFlight();

    QNetworkAccessManager manager;
    CCTypedList<CCURLRequest> inFlight; // requests handed to the network, not owned

public slots:
    void downloadFinished(QNetworkReply *reply);

private:
    // Marks the reply's request as too large and aborts the reply.
    void cutTooLarge(QNetworkReply *reply);

    CCTypedList<QNetworkReply> inFlightReplies; // the reply of each inFlight entry, same index
};
