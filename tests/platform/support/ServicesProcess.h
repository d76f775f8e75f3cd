#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The stand-in services (node services/server.js) on a free loopback port with a database in
// a temporary directory, for as long as this object lives.
class ServicesProcess
{
public:
    ServicesProcess();
    ~ServicesProcess();

    // On the given port (0: any free one) and listen address. False when node or the services'
    // packages are missing, or the server did not come up; error() then says why.
    bool start(int port = 0, const QString &host = QStringLiteral("127.0.0.1"));
    void stop();
    // Stops and starts again on the same port and database (a restart mid-game).
    bool restart();

    bool isRunning() const;
    int port() const { return listenPort; }
    QString baseURL() const;
    QString databasePath() const;
    const QString &error() const { return lastError; }

    // Runs a read-only query on the services' database through node and returns its rows as
    // JSON text (an array of objects), or an empty string on failure.
    QString queryDatabase(const QString &sql) const;

    static QString servicesDirectory();
    static bool packagesInstalled();

private:
    bool launch(int requestedPort);

    std::unique_ptr<QProcess> process;
    QTemporaryDir dataDirectory;
    int listenPort = 0;
    QString listenHost = QStringLiteral("127.0.0.1");
    QString lastError;
};
