/*
 * Runs the node server as a child process and waits until its output names the port it listens on.
 * start() checks what is needed and hands over to launch(), which restart() uses again after
 * stop(). The database lies in a temporary directory owned by the object, so its data survives a
 * restart but not the object. The calls block until they succeed, fail or time out.
 */
#include "ServicesProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace
{
const int startTimeoutMs = 20000;
}

ServicesProcess::ServicesProcess() = default;

ServicesProcess::~ServicesProcess()
{
    stop();
}

QString ServicesProcess::servicesDirectory()
{
    return QStringLiteral(KORVELIN_SERVICES_DIR);
}

bool ServicesProcess::packagesInstalled()
{
    return QFileInfo(servicesDirectory() + QStringLiteral("/node_modules")).isDir() &&
           !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

QString ServicesProcess::baseURL() const
{
    return QStringLiteral("http://%1:%2").arg(listenHost).arg(listenPort);
}

QString ServicesProcess::databasePath() const
{
    return dataDirectory.filePath(QStringLiteral("services.sqlite"));
}

bool ServicesProcess::isRunning() const
{
    return process && process->state() == QProcess::Running;
}

bool ServicesProcess::start(int port, const QString &host)
{
    listenHost = host;
    if (!packagesInstalled())
    {
        lastError = QStringLiteral("node or services/node_modules is missing (run scripts/setup.sh)");
        return false;
    }
    if (!dataDirectory.isValid())
    {
        lastError = QStringLiteral("no temporary directory");
        return false;
    }
    return launch(port);
}

bool ServicesProcess::restart()
{
    // This is the port the server reported, not the one requested, so a server started on port 0
    // comes back on the same real port.
    const int previous = listenPort;
    stop();
    return launch(previous);
}

bool ServicesProcess::launch(int requestedPort)
{
    process = std::make_unique<QProcess>();
    process->setWorkingDirectory(servicesDirectory());
    // Error output joins normal output, so a crash message from node ends up in lastError.
    process->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVELIN_SERVICES_PORT"), QString::number(requestedPort));
    environment.insert(QStringLiteral("KORVELIN_SERVICES_HOST"), listenHost);
    environment.insert(QStringLiteral("KORVELIN_SERVICES_DB"), databasePath());
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral("node"), {QStringLiteral("server.js")});
    if (!process->waitForStarted(startTimeoutMs))
    {
        lastError = QStringLiteral("node did not start");
        return false;
    }

    // The server prints the address it listens on once it is ready.
    static const QRegularExpression listening(QStringLiteral("listening on http://[^:]+:(\\d+)"));
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < startTimeoutMs)
    {
        // A false result may just mean 200 ms without output. Waiting ends early only when the
        // process is no longer running.
        if (!process->waitForReadyRead(200) && process->state() != QProcess::Running)
        {
            break;
        }
        // The line may be split across reads, so the match runs over everything received.
        output += process->readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch())
        {
            listenPort = match.captured(1).toInt();
            return true;
        }
    }
    lastError = QStringLiteral("services did not come up: ") + QString::fromUtf8(output);
    stop();
    return false;
}

void ServicesProcess::stop()
{
    if (!process)
    {
        return;
    }
    if (process->state() != QProcess::NotRunning)
    {
        process->terminate();
        // The server gets 6 seconds to end by itself before it is killed, so stop() can block for
        // about 8 seconds.
        if (!process->waitForFinished(6000))
        {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    process.reset();
}

QString ServicesProcess::queryDatabase(const QString &sql) const
{
    QProcess query;
    query.setWorkingDirectory(servicesDirectory());
    const QString script = QStringLiteral(
        "const Database = require('better-sqlite3');"
        "const db = new Database(process.argv[1], { readonly: true, fileMustExist: true });"
        "process.stdout.write(JSON.stringify(db.prepare(process.argv[2]).all()));");
    // With -e there is no script path in argv, so the database path is argv[1] and the query
    // argv[2]. Passing them as arguments avoids quoting them inside the script.
    query.start(QStringLiteral("node"), {QStringLiteral("-e"), script, databasePath(), sql});
    // A failed query returns an empty string, while one that finds no rows returns "[]", so
    // callers can tell them apart.
    if (!query.waitForFinished(10000) || query.exitCode() != 0)
    {
        return QString();
    }
    return QString::fromUtf8(query.readAllStandardOutput());
}
