/*
 * A child of its parent rather than a collideable, so it needs no tree entry of its own.
 */
#include "game/ObjectIndicator.h"

#include "engine/CCColour.h"
#include "game/GroundSquare.h"
#include "rendering/CCModelBase.h"
#include "scene/CCCollideable.h"

ObjectIndicator::ObjectIndicator(CCCollideable *parent, const char *texture)
{
    makeGroundSquare(*this, texture);
    if (parent)
    {
        model->setScale(parent->collisionSize.width);
        parent->addChild(this);
    }
}

void ObjectIndicator::renderModel(bool alpha)
{
    // A missing model or colour falls through to the base call; only a known alpha of 0 skips
    // drawing.
    if (model && model->colour && model->colour->alpha <= 0.0f)
    {
        return;
    }
    CCObject::renderModel(alpha);
}
