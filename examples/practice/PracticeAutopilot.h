#pragma once

#include "engine/CCUpdater.h"

class PracticeEngine;

// Plays the local player for an unattended run: twice a second it closes in on the computer
// when far away and keeps shooting at it.
class PracticeAutopilot : public CCUpdater
{
public:
    explicit PracticeAutopilot(PracticeEngine *engine) : engine(engine) {}

    bool update(float delta) override;

private:
    PracticeEngine *engine; // not owned
    float timer = 0.0f;
};
