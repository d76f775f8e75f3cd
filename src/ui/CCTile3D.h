#pragma once

#include "engine/CCLazyCallback.h"
#include "scene/CCCollideable.h"
#include "scene/CCTouchable.h"

// A flat collideable that reacts to touches: the base of every menu element. It keeps its
// place in the collision tree in step with its position and leaves its scene's touch tests
// when it leaves the scene. The touch slots stay abstract here; CCTile3DButton implements them.
class CCTile3D : public CCCollideable, public CCTouchable, public virtual CCLazyCallback
{
public:
    CCTile3D();

    void dirtyModelMatrix() override;
    // Nothing happens when the position does not change.
    void setPosition(float x, float y, float z) override;
    void translate(float x, float y, float z) override;
    void removeFromScene() override;
    using CCCollideable::setPosition;

    // Placement next to another tile: this tile takes the other's position and moves by the
    // sum of both half-extents along one axis.
    void positionTileLeft(const CCTile3D *tile);
    void positionTileRight(const CCTile3D *tile);
    void positionTileAbove(const CCTile3D *tile);
    virtual void positionTileBelow(const CCTile3D *tile);

protected:
    // The tile-relative point of a hit: -1..1 across the face on each axis.
    void tileRelative(const CCVector3 &hitPosition, float &x, float &y) const;
};
