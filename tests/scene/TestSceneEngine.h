#pragma once

#include "engine/CCFrameClock.h"
#include "scene/CCSceneEngine.h"

// A headless engine for tests: the real scene engine with no window or renderer. It owns the
// collision tree and runs whole frames; give it a CCManualFrameClock to make them repeatable.
class TestSceneEngine : public CCSceneEngine
{
public:
    ~TestSceneEngine() override { shutdown(); } // the window does this in the game
    // The engine clears gEngine itself once its scenes are gone.
    explicit TestSceneEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override {}
};
