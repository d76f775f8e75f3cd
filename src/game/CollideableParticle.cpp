/*
 * Life is tested before it is reduced: with life 0.5 and steps of 0.3 the particle rises twice and
 * is deleted on the third update.
 */
#include "game/CollideableParticle.h"

#include "engine/CCFrameTime.h"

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
