#pragma once

#include "engine/CCFrameClock.h"
#include "scene/CCSceneEngine.h"

// A headless engine for scene tests: no renderer, a clock that moves only when told.
class ManualFrameClock : public CCFrameClock
{
public:
    long long now = 0;
    long long elapsedMilliseconds() const override { return now; }
    void sleepMilliseconds(int milliseconds) override { now += milliseconds; }
};

class TestSceneEngine : public CCSceneEngine
{
public:
    // The engine clears gEngine itself once its scenes are gone.
    explicit TestSceneEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override {}
};
