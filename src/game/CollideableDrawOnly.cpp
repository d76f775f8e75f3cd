/*
 * Every move sets the position first and then files the object in the tree again, so cameras look
 * for it where it now stands.
 */
#include "game/CollideableDrawOnly.h"

#include "scene/CCOctree.h"

void CollideableDrawOnly::addToScene(CCSceneBase *scene)
{
    CCCollideable::addToScene(scene);
    // Comes after the base call, so the bit ends up cleared whatever that call set.
    collideableType &= ~CCCollisionInTree;
}

void CollideableDrawOnly::setPosition(float x, float y, float z)
{
    CCObject::setPosition(x, y, z);
    reinsertForDrawing();
}

void CollideableDrawOnly::translate(float x, float y, float z)
{
    CCObject::translate(x, y, z);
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
