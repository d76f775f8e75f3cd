#pragma once

#include "scene/CCCollideable.h"

// An effect (ring, marker, particle) that stays in the collision tree only so that cameras find
// it to draw. Its collision bit is cleared, so nothing collides with it; since the tree's own
// move step would then drop it, every move puts it back at its new place.
class CollideableDrawOnly : public CCCollideable
{
public:
    void addToScene(CCSceneBase *scene) override;
    void setPosition(float x, float y, float z) override;
    void translate(float x, float y, float z) override;

protected:
    // Back in the tree at the current place and size (not while being deleted).
    void reinsertForDrawing();
};
