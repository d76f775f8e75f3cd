/*
 * Starts the node server as a child process and waits until it can be used. start() sets up the
 * environment, launches node, reads the chosen port from the output, then polls /health on that
 * port; the steps must run in this order because the address depends on the port. Output collects
 * in log, which also supplies the error text when the port never appears.
 */
#include "ServicesProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace
{
const char *servicesDir = KORVELIN_SERVICES_DIR;

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

// Error output joins standard output, so a startup failure printed there also reaches log.
ServicesProcess::ServicesProcess()
{
    process.setProcessChannelMode(QProcess::MergedChannels);
}

// Node is stopped before the members go, so the temporary directory is removed only once the
// server no longer uses it.
ServicesProcess::~ServicesProcess()
{
    stop();
}

QString ServicesProcess::missingPrerequisite()
{
    if (QStandardPaths::findExecutable("node").isEmpty())
        return "node is not installed (scripts/setup.sh installs it)";
    if (!QFileInfo(QDir(servicesDir).filePath("node_modules/socket.io")).isDir())
        return QString("%1/node_modules is missing: run scripts/setup.sh (npm ci in services/)").arg(servicesDir);
    return QString();
}

bool ServicesProcess::start(QString &error)
{
    if (!dataDir.isValid())
    {
        error = "no temporary directory";
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Port 0: the server picks a free port and prints it.
    env.insert("KORVELIN_SERVICES_PORT", "0");
    // waitForPort() looks for this exact address in the output, so the two must change together.
    env.insert("KORVELIN_SERVICES_HOST", "127.0.0.1");
    env.insert("KORVELIN_SERVICES_DB", dataDir.filePath("services.sqlite"));
    env.insert("KORVELIN_MODEL_DIR", QDir(servicesDir).filePath("test/fixtures/models"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(servicesDir);
    process.start(QStandardPaths::findExecutable("node"), {QDir(servicesDir).filePath("server.js")});
    if (!process.waitForStarted(10000))
    {
        error = "node did not start: " + process.errorString();
        return false;
    }
    // The health check runs only if the port was found.
    return waitForPort(error) && waitForHealth(error);
}

bool ServicesProcess::waitForPort(QString &error)
{
    const QRegularExpression listening("listening on http://127\\.0\\.0\\.1:(\\d+)");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000)
    {
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(100);
        log += QString::fromUtf8(process.readAll());
        const QRegularExpressionMatch match = listening.match(log);
        if (match.hasMatch())
        {
            port = match.captured(1).toInt();
            return true;
        }
    }
    error = "the services did not start listening:\n" + log;
    return false;
}

bool ServicesProcess::waitForHealth(QString &error)
{
    QNetworkAccessManager network;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000)
    {
        // A refused connection also finishes the reply, with an error, and leads to another try
        // after 100 ms.
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(baseUrl() + "/health")));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError && reply->readAll() == "ok";
        reply->deleteLater();
        if (ok)
            return true;
        waitMs(100);
    }
    error = "/health never answered";
    return false;
}

// Does nothing if node is not running, so an explicit stop() followed by the destructor is fine.
// Node gets 5 seconds to exit before it is killed.
void ServicesProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
    {
        process.kill();
        process.waitForFinished(2000);
    }
    // Picks up what was printed during shutdown, so output() includes it.
    log += QString::fromUtf8(process.readAll());
}

// Meaningful only after waitForPort() has succeeded; until then the port is 0.
QString ServicesProcess::baseUrl() const
{
    return QString("http://127.0.0.1:%1").arg(port);
}
