/*
 * Counts a sprite's life down, fading it as it goes, and requests deletion on the update after it
 * runs out.
 */
#include "game/CollideableParticle.h"

#include "engine/CCFrameTime.h"
#include "rendering/CCModelBase.h"

#include <algorithm>

CollideableParticle::CollideableParticle(float life) : life(life), startLife(life)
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
    if (model && startLife > 0.0f)
    {
        // With a startLife of 2, 0.5 left gives alpha 0.25; the last step may overshoot below 0.
        model->setColourAlpha(std::max(0.0f, life / startLife));
    }
    return true;
}
