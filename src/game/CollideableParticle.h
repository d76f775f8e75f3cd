#pragma once

#include "game/CollideableDrawOnly.h"

// A short-lived sprite that stays where it was placed, fades out and then deletes itself: the
// impact flash where a bullet met a character. Drawn blended over everything (no depth test or
// writes).
class CollideableParticle : public CollideableDrawOnly
{
public:
    static constexpr int particleDrawOrder = 201;

    explicit CollideableParticle(float life);

    bool update(const CCFrameTime &time) override;

    float life;
    const float startLife;
};
