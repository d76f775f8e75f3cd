#pragma once

#include "scene/CCSceneEngine.h"

// The application's engine: decides which scenes exist at start.
class CCAppEngine : public CCSceneEngine
{
public:
    using CCSceneEngine::CCSceneEngine;

    void startApp() override;
    // Only the two landscape angles.
    bool isOrientationSupported(float angle) override;
    // Offered to the scenes from the front to the back until one takes it.
    bool backKeyPressed() override;
    // The frame, then the sound output's chores (music stream).
    void updateEngine() override;
};
