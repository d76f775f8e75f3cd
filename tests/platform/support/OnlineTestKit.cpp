#include "OnlineTestKit.h"

#include "ServicesProcess.h"
#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<ServicesProcess> runningServices;
QString startError;
// The services start on first use, on a port chosen (and named in the settings) at start-up.
int servicesPort = 0;
bool startAttempted = false;

int freeLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}
}

namespace OnlineTestKit
{
ServicesProcess *services()
{
    if (!startAttempted)
    {
        startAttempted = true;
        runningServices = std::make_unique<ServicesProcess>();
        if (!runningServices->start(servicesPort))
        {
            startError = runningServices->error();
            runningServices.reset();
        }
    }
    return runningServices && runningServices->isRunning() ? runningServices.get() : nullptr;
}

QString servicesError()
{
    return startError;
}

bool servicesInstalled()
{
    return ServicesProcess::packagesInstalled();
}

void createEngine()
{
    deleteEngine();
    gEngine = new TestEngine();
    gEngine->createNativeServices();
    gEngine->setupEngine();
}

void deleteEngine()
{
    if (gEngine)
    {
        gEngine->running = false;
        gEngine->started = false;
        gEngine->shutdownHook(true);
        delete gEngine;
        gEngine = nullptr;
    }
}

void runFrame()
{
    if (gEngine)
    {
        gEngine->runNativeJobs();
        gEngine->updateAndRender();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool runFramesUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > timeoutMs)
        {
            return false;
        }
        runFrame();
    }
    return true;
}

void runFramesFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
    {
        runFrame();
    }
}

bool processEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > timeoutMs)
        {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
} // namespace OnlineTestKit

// The online tests share one process-wide set-up: a Qt application (web views need one), a
// private application root with an empty cache/, and the address of the stand-in services,
// which every host setting names before the settings are first read. The services themselves
// start when a test first asks for them.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time, without a display) needs neither Qt nor the services.
    if (::testing::GTEST_FLAG(list_tests))
    {
        return RUN_ALL_TESTS();
    }
    QApplication application(argc, argv);

    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("cache"));
    QDir(root.path()).mkpath(QStringLiteral("Resources"));
    setApplicationRootPath((root.path() + QStringLiteral("/")).toUtf8().constData());

    servicesPort = freeLoopbackPort();
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(servicesPort);
    for (const char *name : {"KORVELIN_LOBBY_HOST", "KORVELIN_BACKEND_HOST", "KORVELIN_MODEL_HOST",
                             "KORVELIN_FACEBOOK_LOGIN_HOST", "KORVELIN_GRAPH_HOST"})
    {
        setenv(name, base.constData(), 1);
    }

    const int result = RUN_ALL_TESTS();
    OnlineTestKit::deleteEngine();
    runningServices.reset();
    return result;
}
