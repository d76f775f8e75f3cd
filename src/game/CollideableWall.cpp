/*
 * Stores the wall's offset once in setup, and setPosition adds it to each position it is given.
 */
#include "game/CollideableWall.h"

void CollideableWall::setup(CCSceneBase *scene, float x, float z, float length, float height)
{
    offsetX = x;
    offsetZ = z;
    if (x == 0.0f)
    {
        setCollisionSize(length, height, thickness);
    }
    else
    {
        setCollisionSize(thickness, height, length);
    }
    // setPosition would add the offset again, putting x = 100 at 200.
    translate(x, height * 0.5f, z);
    if (scene)
    {
        addToScene(scene);
    }
}

void CollideableWall::setPosition(float x, float y, float z)
{
    CCCollideable::setPosition(x + offsetX, y, z + offsetZ);
}
