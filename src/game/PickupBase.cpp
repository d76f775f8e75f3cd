/*
 * Gives a pickup its model, its collision box and its spin. setupPickupModel loads and scales the
 * mesh, then derives the box and the height above the floor from it; update turns only the model,
 * not the object.
 */
#include "game/PickupBase.h"

#include "engine/CCColour.h"
#include "engine/CCFrameTime.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveObj.h"

#include <algorithm>

// Null names become empty strings, so getType has text to return for them too.
PickupBase::PickupBase(const char *modelName, const char *pickupType, const char *id)
    : CCCollideable(id), modelName(modelName ? modelName : ""), pickupType(pickupType ? pickupType : "")
{
    collideableType |= CCCollisionStatic;
    // Both faces drawn: the spinning model is seen from every side.
    disableCulling = true;
}

bool PickupBase::update(const CCFrameTime &time)
{
    CCObject::update(time);
    if (model)
    {
        model->rotateY(spinSpeed * time.delta);
    }
    return false;
}

const char *PickupBase::getType()
{
    return pickupType.cString();
}

void PickupBase::setupPickupModel(const char *objFile, const char *textureFile)
{
    model = new CCModelBase();
    model->setColour(CCColour{});
    CCModelObj *obj = CCModelObj::loadObjModel(objFile, ResourcePackage, true);
    // Stands in when the mesh fails to load: the pickup then keeps a 10-unit cube as its box, with
    // an empty model and a null mesh.
    CCVector3 size{pickupSize, pickupSize, pickupSize};
    if (obj)
    {
        obj->setTexture(textureFile, ResourcePackage, true, false);
        model->addModel(obj);
        size = obj->primitive->size;
        mesh = obj;
    }
    const float largest = std::max({size.x, size.y, size.z});
    const float scale = largest > 0.0f ? pickupSize / largest : 1.0f;
    model->setScale(scale);
    // The larger of width and depth serves for both sides, giving a square footprint for a model
    // that turns. A mesh of 4 x 8 x 2 gets scale 10 / 8 = 1.25, a footprint 5 wide and a height of
    // 10.
    const float across = std::max(size.x, size.z) * scale;
    setCollisionSize(across, size.y * scale, across);
    // Reads the bounds that setCollisionSize has just set, so it must come after it.
    setPositionY(collisionBounds.y);
    setRotationY(180.0f);
}
