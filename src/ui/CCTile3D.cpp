#include "ui/CCTile3D.h"

#include "scene/CCSceneAppUI.h"

CCTile3D::CCTile3D() = default;

void CCTile3D::dirtyModelMatrix()
{
    CCCollideable::dirtyModelMatrix();
}

void CCTile3D::setPosition(float x, float y, float z)
{
    // Screens re-apply layouts often; an unchanged position costs no matrix or tree update.
    if (x == position.x && y == position.y && z == position.z)
    {
        return;
    }
    // The collideable's setPosition also moves the tile through the collision tree.
    CCCollideable::setPosition(x, y, z);
}

void CCTile3D::translate(float x, float y, float z)
{
    CCCollideable::translate(x, y, z);
}

void CCTile3D::removeFromScene()
{
    if (CCSceneAppUI *scene = dynamic_cast<CCSceneAppUI *>(inScene))
    {
        scene->removeTile(this);
    }
    CCCollideable::removeFromScene();
}

void CCTile3D::positionTileLeft(const CCTile3D *tile)
{
    setPosition(tile->position.x, tile->position.y, tile->position.z);
    translate(-(tile->collisionBounds.x + collisionBounds.x), 0.0f, 0.0f);
}

void CCTile3D::positionTileRight(const CCTile3D *tile)
{
    setPosition(tile->position.x, tile->position.y, tile->position.z);
    translate(tile->collisionBounds.x + collisionBounds.x, 0.0f, 0.0f);
}

void CCTile3D::positionTileAbove(const CCTile3D *tile)
{
    setPosition(tile->position.x, tile->position.y, tile->position.z);
    translate(0.0f, tile->collisionBounds.y + collisionBounds.y, 0.0f);
}

void CCTile3D::positionTileBelow(const CCTile3D *tile)
{
    setPosition(tile->position.x, tile->position.y, tile->position.z);
    translate(0.0f, -(tile->collisionBounds.y + collisionBounds.y), 0.0f);
}

void CCTile3D::tileRelative(const CCVector3 &hitPosition, float &x, float &y) const
{
    // A tile without extent on an axis has no inside: its centre stands for the whole face.
    x = collisionBounds.x > 0.0f ? (hitPosition.x - position.x) / collisionBounds.x : 0.0f;
    y = collisionBounds.y > 0.0f ? (hitPosition.y - position.y) / collisionBounds.y : 0.0f;
}
