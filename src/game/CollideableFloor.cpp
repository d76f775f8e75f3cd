#include "game/CollideableFloor.h"

#include "engine/CCColour.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveSquare.h"
#include "scene/CCMoveable.h"

#include <algorithm>

namespace
{
constexpr float kFloorThickness = 0.01f;
}

CollideableFloor::CollideableFloor(CCSceneBase *scene, float size, const char *texture)
{
    setCollisionSize(size, kFloorThickness, size);
    opaqueBackdrop = true;
    setPosition(0.0f, -kFloorThickness * 0.5f, 0.0f);
    model = new CCModelBase();
    model->setColour(CCColour{});
    CCPrimitiveSquare *square = new CCPrimitiveSquare();
    // Drawn at the box's top face.
    square->setupYFacing(size, kFloorThickness, size);
    if (texture)
    {
        square->setTexture(texture, ResourcePackage, true, true, true);
    }
    model->addPrimitive(square);
    if (scene)
    {
        addToScene(scene);
    }
}

CCCollideable *CollideableFloor::collisionResponse(CCCollideable *from, float x, float y, float z)
{
    if (from)
    {
        // Only a change of height moves it through the tree (horizontal steps ask here too).
        if (from->position.y != from->collisionBounds.y)
        {
            from->setPositionY(from->collisionBounds.y);
        }
        // Standing on the floor ends a fall; otherwise the fall speed would grow for as long as
        // the moveable walks, and with it the vertical sub-steps of every frame.
        if (from->isMoveable())
        {
            CCMoveable *moveable = static_cast<CCMoveable *>(from);
            moveable->movementVelocity.y = std::max(moveable->movementVelocity.y, 0.0f);
        }
    }
    return nullptr;
}
