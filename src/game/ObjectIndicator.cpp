#include "game/ObjectIndicator.h"

#include "engine/CCColour.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveSquare.h"
#include "scene/CCCollideable.h"

ObjectIndicator::ObjectIndicator(CCCollideable *parent, const char *texture)
{
    model = new CCModelBase();
    CCPrimitiveSquare *square = new CCPrimitiveSquare();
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
    if (parent)
    {
        model->setScale(parent->collisionSize.width);
        parent->addChild(this);
    }
}

void ObjectIndicator::renderModel(bool alpha)
{
    if (model && model->colour && model->colour->alpha <= 0.0f)
    {
        return;
    }
    CCObject::renderModel(alpha);
}
