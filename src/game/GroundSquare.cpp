/*
 * Builds the model completely, attaches it and then sets the object's draw flags, so callers can
 * use the model as soon as this returns.
 */
#include "game/GroundSquare.h"

#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveSquare.h"
#include "scene/CCObject.h"

void makeGroundSquare(CCObject &object, const char *texture)
{
    CCModelBase *model = new CCModelBase();
    CCPrimitiveSquare *square = new CCPrimitiveSquare();
    square->setupYFacing(1.0f, 0.0f, 1.0f);
    if (texture)
    {
        square->setTexture(texture, ResourcePackage, true, true, false);
    }
    model->addPrimitive(square);
    // Half alpha shows only because the object is made transparent below.
    model->setColourAlpha(0.5f);
    object.model = model;

    object.setTransparent(true);
    object.readDepth = true;
    object.writeDepth = false;
}
