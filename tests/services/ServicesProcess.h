#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The services (services/server.js) run by node on a free loopback port with a database of
// their own, for as long as this object lives.
class ServicesProcess
{
public:
    ServicesProcess();
    ~ServicesProcess();

    // Empty when the services can be started, else why not (node or node_modules missing).
    static QString missingPrerequisite();

    // Starts node and waits until /health answers. False with `error` set on failure.
    bool start(QString &error);
    void stop();

    QString baseUrl() const;
    QString output() const { return log; }

private:
    bool waitForPort(QString &error);
    bool waitForHealth(QString &error);

    QTemporaryDir dataDir;
    QProcess process;
    QString log;
    int port = 0;
};
