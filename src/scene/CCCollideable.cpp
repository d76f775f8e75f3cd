/*
 * Keeps a scene object's box, its listing in the collision tree and its ownership links in step
 * with each other. Moves and size changes set updateCollisions, and refreshAABB later turns
 * position and half extents into the stored corners. Entering a scene sets the CCCollisionInTree
 * bit, while deactivate, destruct and the destructor all end in leaveTreeAndOwners, which clears
 * it and cuts the links. Those links feed shouldCollide, which climbs from owner to owner, so
 * addOwned must keep the chain free of loops.
 */
#include "scene/CCCollideable.h"

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCDrawing.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCMovementInterpolator.h"
#include "scene/CCOctree.h"
#include "scene/CCSceneBase.h"

CCCollideable::CCCollideable(const char *objectID)
{
    octreeRender = true;
    if (objectID)
    {
        collideableID.set(objectID);
    }
    setCollisionBounds(0.5f, 0.5f, 0.5f);
}

CCCollideable::~CCCollideable()
{
    // Normally done by destruct(); a collideable deleted without it must not stay listed.
    leaveTreeAndOwners();
}

void CCCollideable::destruct()
{
    CCObject::destruct();
    // An object that was never in a scene does not pass through deactivate().
    leaveTreeAndOwners();
    // The interpolator was one of the updaters CCObject::destruct deleted.
    movementInterpolator = nullptr;
}

void CCCollideable::setPosition(float x, float y, float z)
{
    CCObject::setPosition(x, y, z);
    // Any type bit is enough here, not just CCCollisionInTree. The flag goes up before the
    // reinsertion, so a refreshAABB made from there on works with the new position.
    if (collideableType != 0)
    {
        updateCollisions = true;
        reinsertIntoTree(this);
    }
}

void CCCollideable::translate(float x, float y, float z)
{
    CCObject::translate(x, y, z);
    if (collideableType != 0)
    {
        updateCollisions = true;
        reinsertIntoTree(this);
    }
}

void CCCollideable::addToScene(CCSceneBase *scene)
{
    CCObject::addToScene(scene);
    // The bit is set before the scene is told, so refreshAABB(true) already works inside
    // addCollideable.
    collideableType |= CCCollisionInTree;
    scene->addCollideable(this);
}

void CCCollideable::removeFromScene()
{
    if (inScene)
    {
        inScene->removeCollideable(this);
    }
    CCObject::removeFromScene();
}

void CCCollideable::deactivate()
{
    CCObject::deactivate();
    leaveTreeAndOwners();
}

// May run several times for one object: after the first pass the bit is clear, owner is null and
// owns is empty, so no link is cut twice.
void CCCollideable::leaveTreeAndOwners()
{
    collideableType &= ~CCCollisionInTree;
    removeFromTree(this);
    if (owner)
    {
        owner->removeOwned(this);
        owner = nullptr;
    }
    // Taken out first: ownerDeleted overrides may touch this list.
    CCTypedList<CCCollideable> owned(std::move(owns));
    for (int i = 0; i < owned.count(); ++i)
    {
        owned.get(i)->ownerDeleted(this);
    }
}

bool CCCollideable::shouldCollide(CCObject *other, bool initialCall)
{
    if (!CCObject::shouldCollide(other, initialCall))
    {
        return false;
    }
    // The owner gets the same question with the same initialCall, which carries the test up the
    // chain. An owner that is also the parent is not asked here.
    if (owner && owner != parent && !owner->shouldCollide(other, initialCall))
    {
        return false;
    }
    // Only the first call asks the other side, and it passes false, so the two objects do not keep
    // asking each other forever.
    if (initialCall)
    {
        return other->shouldCollide(this, false);
    }
    return true;
}

void CCCollideable::renderModel(bool alpha)
{
    CCObject::renderModel(alpha);
    if (alpha == transparent && gRenderer && (gRenderer->debugFlags & 2) && (collideableType & CCCollisionInTree))
    {
        // The opaque part draws with blending off; the half-transparent box needs it.
        if (!alpha)
        {
            CCEnableBlend();
        }
        renderCollisionBox();
        if (!alpha)
        {
            CCDisableBlend();
        }
    }
}

void CCCollideable::renderCollisionBox()
{
    CCCameraBase *camera = gCurrentCamera;
    if (!camera)
    {
        return;
    }
    camera->pushMatrix();
    // collisionBounds is in world units (refreshAABB adds it to position unscaled), so the
    // object's own scale is divided out before the box is sized.
    if (scale)
    {
        camera->scale(1.0f / scale->x, 1.0f / scale->y, 1.0f / scale->z);
    }
    camera->scale(collisionBounds.x, collisionBounds.y, collisionBounds.z);
    if (gEngine && gEngine->textureManager)
    {
        gEngine->textureManager->bindTexture(0);
    }
    camera->rotate(-rotation.y, 0.0f, 1.0f, 0.0f);
    CCSetColour(CCColour{1.0f, 0.0f, 0.0f, 0.5f});
    CCDrawUnitCube(true);
    camera->popMatrix();
}

const char *CCCollideable::getType()
{
    return nullptr;
}

const CCText &CCCollideable::getID()
{
    return collideableID;
}

CCCollideable *CCCollideable::requestCollisionWith(CCCollideable *other)
{
    return other->collisionResponse(this, 0.0f, 0.0f, 0.0f);
}

CCCollideable *CCCollideable::collisionResponse(CCCollideable *from, float x, float y, float z)
{
    return this;
}

int CCCollideable::reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z)
{
    return 0;
}

bool CCCollideable::isMoveable()
{
    return false;
}

void CCCollideable::addOwned(CCCollideable *collideable)
{
    if (!collideable || collideable == this)
    {
        return;
    }
    // Example: A owns B and B owns C. C.addOwned(A) climbs from C to B to A, finds A above itself
    // and refuses.
    for (CCCollideable *up = owner; up; up = up->owner)
    {
        if (up == collideable)
        {
            return;
        }
    }
    if (collideable->owner == this)
    {
        return;
    }
    if (collideable->owner)
    {
        collideable->owner->removeOwned(collideable);
    }
    owns.add(collideable);
    collideable->owner = this;
}

// Only edits this list. The collideable's owner pointer is left to the caller: addOwned overwrites
// it and leaveTreeAndOwners sets it to null.
void CCCollideable::removeOwned(CCCollideable *collideable)
{
    if (owns.remove(collideable) && owns.count() == 0)
    {
        owns.freeList();
    }
}

void CCCollideable::ownerDeleted(CCCollideable *deletedOwner)
{
    // The comparison keeps a newer owner in place if the link has changed since.
    if (owner == deletedOwner)
    {
        owner = nullptr;
    }
}

void CCCollideable::setCollisionBounds(float hx, float hy, float hz)
{
    collisionBounds = {hx, hy, hz};
    // Example: half extents 0.5, 1, 2 give width 4, height 2, inverseBoundsXZ 0.5 and
    // inverseBoundsY 1. The larger horizontal extent and hy must not be zero, or the inverses are
    // not finite.
    const float horizontal = hx > hz ? hx : hz;
    collisionSize.width = horizontal * 2.0f;
    collisionSize.height = hy * 2.0f;
    inverseBoundsXZ = 1.0f / horizontal;
    inverseBoundsY = 1.0f / hy;
    updateCollisions = true;
    // The tree's leaves keep each listed box: one that changes size in place is listed anew,
    // in the same tree.
    if (octreeLeaves.count() > 0)
    {
        CCOctree *root = octreeLeaves.first();
        while (root->parent)
        {
            root = root->parent;
        }
        addToTree(root, this);
    }
}

void CCCollideable::setCollisionSize(float width, float height, float depth)
{
    setCollisionBounds(width * 0.5f, height * 0.5f, depth * 0.5f);
}

void CCCollideable::refreshAABB(bool onlyIfCollideable)
{
    // Returning early for an object outside the tree leaves updateCollisions set, so the rebuild
    // is put off and not lost.
    if (!updateCollisions || (onlyIfCollideable && (collideableType & CCCollisionInTree) == 0))
    {
        return;
    }
    aabbMin = {position.x - collisionBounds.x, position.y - collisionBounds.y, position.z - collisionBounds.z};
    aabbMax = {position.x + collisionBounds.x, position.y + collisionBounds.y, position.z + collisionBounds.z};
    updateCollisions = false;
}

void CCCollideable::createMovementInterpolator(bool updateCollisions)
{
    // A second call keeps the existing interpolator and ignores its own argument.
    if (!movementInterpolator)
    {
        movementInterpolator = new CCMovementInterpolator(this, updateCollisions);
    }
}
