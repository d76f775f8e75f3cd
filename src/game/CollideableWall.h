#pragma once

#include "scene/CCCollideable.h"

class CCSceneBase;

// An invisible wall along one side of the arena: a box 0.01 thick standing on the floor. It
// keeps its offset, so setting its position places it relative to that side.
class CollideableWall : public CCCollideable
{
public:
    CollideableWall() = default;

    // x 0: a wall along the x axis at z; otherwise along the z axis at x.
    void setup(CCSceneBase *scene, float x, float z, float length, float height);
    void setPosition(float x, float y, float z) override;

    float offsetX = 0.0f;
    float offsetZ = 0.0f;

    static constexpr float thickness = 0.01f;
};
