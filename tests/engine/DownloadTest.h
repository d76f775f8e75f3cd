#pragma once

#include "CoreTestEngine.h"
#include "TestHttpServer.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCURLManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

// Downloads through the engine's URL manager against a local test server, with the application
// root (and its cache folder) in a temporary directory. Network events reach the manager only
// while the test pumps Qt's event loop and paints the engine.
class DownloadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance())
        {
            static int argc = 1;
            static char name[] = "korvelin_download_test";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("cache"));
        setApplicationRootPath(root.path().toUtf8().constData());
        ASSERT_TRUE(server.start());
        engine.createNativeServices();
        ASSERT_TRUE(engine.urlManager);
    }

    void TearDown() override
    {
        engine.urlManager.reset();
        setApplicationRootPath(nullptr);
    }

    // Paints until done() or the timeout; Qt delivers the network events between paints.
    bool pumpUntil(const std::function<bool()> &done, int timeoutMilliseconds = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done())
        {
            if (timer.elapsed() > timeoutMilliseconds)
            {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            engine.paint();
        }
        return true;
    }

    QTemporaryDir root;
    TestHttpServer server;
    CoreTestEngine engine;
};
