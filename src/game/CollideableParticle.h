#pragma once

#include "scene/CCCollideable.h"

// A short-lived sprite that rises and then deletes itself: the impact flash over a hit
// character. Drawn blended over everything (no depth test or writes). Like the indicators it is
// in the collision tree only to be drawn: nothing collides with an effect.
class CollideableParticle : public CCCollideable
{
public:
    static constexpr int particleDrawOrder = 201;
    static constexpr float riseSpeed = 50.0f;

    explicit CollideableParticle(float life);

    bool update(const CCFrameTime &time) override;
    void addToScene(CCSceneBase *scene) override;
    void setPosition(float x, float y, float z) override;
    void translate(float x, float y, float z) override;

    float life;
};
