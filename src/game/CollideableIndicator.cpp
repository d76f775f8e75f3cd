#include "game/CollideableIndicator.h"

#include "engine/CCColour.h"
#include "game/GameDrawOnly.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveSquare.h"
#include "scene/CCSceneBase.h"

CollideableIndicator::CollideableIndicator(CCSceneBase *scene, const char *texture)
{
    build(scene, texture);
}

CollideableIndicator::CollideableIndicator(CCCollideable *owner, const char *texture)
{
    build(owner ? owner->inScene : nullptr, texture);
    if (owner)
    {
        owner->addOwned(this);
        setWidth(owner->collisionSize.width);
    }
}

void CollideableIndicator::build(CCSceneBase *scene, const char *texture)
{
    model = new CCModelBase();
    CCPrimitiveSquare *square = new CCPrimitiveSquare();
    // A unit square in the ground plane; the model's scale gives its width.
    square->setupYFacing(1.0f, 0.0f, 1.0f);
    if (texture)
    {
        square->setTexture(texture, ResourcePackage, true, true, false);
    }
    model->addPrimitive(square);
    model->setColourAlpha(0.5f);

    setTransparent(true);
    readDepth = true;
    writeDepth = false;
    drawOrder = indicatorDrawOrder;
    if (scene)
    {
        addToScene(scene);
    }
    // In the tree for the cameras, but nothing collides with it.
    collideableType &= ~CCCollisionInTree;
}

void CollideableIndicator::setPosition(float x, float y, float z)
{
    CCObject::setPosition(x, y, z);
    reinsertForDrawing(*this);
}

void CollideableIndicator::translate(float x, float y, float z)
{
    CCObject::translate(x, y, z);
    reinsertForDrawing(*this);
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
    return model->colour ? model->colour->alpha : 1.0f;
}

void CollideableIndicator::setWidth(float width)
{
    model->setScale(width);
    setCollisionSize(width);
    reinsertForDrawing(*this);
}
