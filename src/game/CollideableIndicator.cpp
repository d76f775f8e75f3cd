/*
 * Both constructors go through build, which makes the model before anything else, because the
 * setters and getAlpha use it without a null check.
 */
#include "game/CollideableIndicator.h"

#include "engine/CCColour.h"
#include "game/GroundSquare.h"
#include "rendering/CCModelBase.h"
#include "scene/CCSceneBase.h"

CollideableIndicator::CollideableIndicator(CCSceneBase *scene, const char *texture)
{
    build(scene, texture);
}

CollideableIndicator::CollideableIndicator(CCCollideable *owner, const char *texture)
{
    // With a null owner the square is still built, but joins no scene and nobody owns it.
    build(owner ? owner->inScene : nullptr, texture);
    if (owner)
    {
        owner->addOwned(this);
        setWidth(owner->collisionSize.width);
    }
}

void CollideableIndicator::build(CCSceneBase *scene, const char *texture)
{
    makeGroundSquare(*this, texture);
    drawOrder = indicatorDrawOrder;
    if (scene)
    {
        addToScene(scene);
    }
}

void CollideableIndicator::renderModel(bool alpha)
{
    if (getAlpha() <= 0.0f)
    {
        return;
    }
    CCCollideable::renderModel(alpha);
}

void CollideableIndicator::setColour(const CCColour &colour)
{
    model->setColour(colour);
}

void CollideableIndicator::setAlpha(float alpha)
{
    model->setColourAlpha(alpha);
}

float CollideableIndicator::getAlpha() const
{
    // A model without a colour counts as fully opaque, so renderModel still draws it.
    return model->colour ? model->colour->alpha : 1.0f;
}

void CollideableIndicator::setWidth(float width)
{
    model->setScale(width);
    setCollisionSize(width);
    // The tree files by size as well as place, so a new width needs a fresh insertion.
    reinsertForDrawing();
}
