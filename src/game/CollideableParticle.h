#pragma once

#include "game/CollideableDrawOnly.h"

// A short-lived sprite that rises and then deletes itself: the impact flash over a hit
// character. Drawn blended over everything (no depth test or writes).
class CollideableParticle : public CollideableDrawOnly
{
public:
    static constexpr int particleDrawOrder = 201;
    static constexpr float riseSpeed = 50.0f;

    explicit CollideableParticle(float life);

    bool update(const CCFrameTime &time) override;

    float life;
};
