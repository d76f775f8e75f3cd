#pragma once

#include "scene/CCSceneEngine.h"

#include <QString>

#include <functional>

class ServicesProcess;

// A headless engine for the online tests: no renderer, no start-up scenes.
class TestEngine : public CCSceneEngine
{
public:
    ~TestEngine() override { shutdown(); } // the window does this in the game
    using CCSceneEngine::CCSceneEngine;
    void startApp() override {}
};

namespace OnlineTestKit
{
// The services started for this test process, or null when they could not be started (the
// reason is in servicesError()).
ServicesProcess *services();
QString servicesError();
// False only when the services cannot run here at all (node or their packages missing).
bool servicesInstalled();

// Creates gEngine with its native services (URL manager); deleteEngine() removes it.
void createEngine();
void deleteEngine();

// One paint: native jobs, then an engine frame, then pending Qt events.
void runFrame();
// Paints until done() holds or timeoutMs passed; true when it held.
bool runFramesUntil(const std::function<bool()> &done, int timeoutMs);
// Paints for at least the given time.
void runFramesFor(int milliseconds);
// Qt events only (no engine frame) until done() or timeout.
bool processEventsUntil(const std::function<bool()> &done, int timeoutMs);
} // namespace OnlineTestKit

// Tests that need the services call this first (in the body or in SetUp): it skips them where
// the services are not installed and fails them where the services are installed but down.
#define REQUIRE_SERVICES()                                                                               \
    do                                                                                                   \
    {                                                                                                    \
        if (!OnlineTestKit::services())                                                                  \
        {                                                                                                \
            if (!OnlineTestKit::servicesInstalled())                                                     \
            {                                                                                            \
                GTEST_SKIP() << OnlineTestKit::servicesError().toStdString();                            \
            }                                                                                            \
            FAIL() << "stand-in services did not run: " << OnlineTestKit::servicesError().toStdString(); \
        }                                                                                                \
    } while (false)
