#include "game/CollideableDrawOnly.h"

#include "scene/CCOctree.h"

void CollideableDrawOnly::addToScene(CCSceneBase *scene)
{
    CCCollideable::addToScene(scene);
    // Comes after the base call, so the bit ends up cleared whatever that call set.
    collideableType &= ~CCCollisionInTree;
}

// Past CCCollideable's versions on purpose: they would put the object back into the collision
// tree, which only draws this one.
void CollideableDrawOnly::setPosition(float x, float y, float z)
{
    CCObject::setPosition(x, y, z); // NOLINT(bugprone-parent-virtual-call)
    reinsertForDrawing();
}

void CollideableDrawOnly::translate(float x, float y, float z)
{
    CCObject::translate(x, y, z); // NOLINT(bugprone-parent-virtual-call)
    reinsertForDrawing();
}

void CollideableDrawOnly::reinsertForDrawing()
{
    updateCollisions = true;
    if (inScene && deleteMe == 0)
    {
        removeFromTree(this);
        addToTree(collisionTreeRoot(), this);
    }
}
