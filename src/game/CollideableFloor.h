#pragma once

#include "scene/CCCollideable.h"

class CCSceneBase;

// The arena's textured floor, its top at y = 0. Whatever touches it is lifted to stand on it
// (at its collision half height) and nothing is blocked by it.
class CollideableFloor : public CCCollideable
{
public:
    CollideableFloor(CCSceneBase *scene, float size, const char *texture);

    CCCollideable *collisionResponse(CCCollideable *from, float x, float y, float z) override;
};
