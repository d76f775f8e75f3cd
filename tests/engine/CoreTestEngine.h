#pragma once

#include "engine/CCEngine.h"
#include "engine/CCFrameClock.h"

// A bare engine for the engine-core tests: no scenes, published as gEngine while it lives.
class CoreTestEngine : public CCEngine
{
public:
    explicit CoreTestEngine(CCFrameClock *clock = nullptr) : CCEngine(clock) { gEngine = this; }
    ~CoreTestEngine() override
    {
        shutdown();
        if (gEngine == this)
        {
            gEngine = nullptr;
        }
    }
    void startApp() override {}

    // One paint: the platform-side jobs (URL start step), then one engine frame.
    void paint()
    {
        runNativeJobs();
        updateAndRender();
    }
};
