#include "game/CollideableParticle.h"

#include "engine/CCFrameTime.h"
#include "game/GameDrawOnly.h"

CollideableParticle::CollideableParticle(float life) : life(life)
{
    setTransparent(true);
    readDepth = false;
    writeDepth = false;
    drawOrder = particleDrawOrder;
}

bool CollideableParticle::update(const CCFrameTime &time)
{
    if (life <= 0.0f)
    {
        if (deleteMe == 0)
        {
            deleteLater();
        }
        return false;
    }
    life -= time.delta;
    CCObject::update(time);
    translate(0.0f, riseSpeed * time.delta, 0.0f);
    return true;
}

void CollideableParticle::addToScene(CCSceneBase *scene)
{
    CCCollideable::addToScene(scene);
    collideableType &= ~CCCollisionInTree;
}

void CollideableParticle::setPosition(float x, float y, float z)
{
    CCObject::setPosition(x, y, z);
    reinsertForDrawing(*this);
}

void CollideableParticle::translate(float x, float y, float z)
{
    CCObject::translate(x, y, z);
    reinsertForDrawing(*this);
}
