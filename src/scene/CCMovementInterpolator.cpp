/*
 * Moves the owner by stepping a queue of movements bound to its position. The setters all end in
 * setMovement, which queues a target and raises updating. The owner's updater loop then calls
 * update, which advances the queue, re-lists the owner in the collision tree when asked and marks
 * its matrix dirty.
 */
#include "scene/CCMovementInterpolator.h"

#include "scene/CCCollideable.h"
#include "scene/CCOctree.h"

CCMovementInterpolator::CCMovementInterpolator(CCCollideable *owner, bool updateCollisions)
    : owner(owner), updateCollisions(updateCollisions)
{
    owner->addUpdater(this);
}

bool CCMovementInterpolator::update(float delta)
{
    if (!updating)
    {
        return false;
    }
    if (!movement.update(delta))
    {
        // Later frames stop at the first test until setMovement raises the flag again.
        updating = false;
        return false;
    }
    if (updateCollisions)
    {
        owner->updateCollisions = true;
        reinsertIntoTree(owner);
    }
    owner->dirtyModelMatrix();
    return true;
}

void CCMovementInterpolator::setMovement(const CCVector3 &target, CCLambdaCallback *onComplete)
{
    updating = true;
    movement.pushV3(&owner->position, target, true, onComplete);
}

void CCMovementInterpolator::setMovementXZ(float x, float z, CCLambdaCallback *onComplete)
{
    // Reads the queued target, not the present position, so a pending height survives: while
    // heading for y = 5, a call with (1, 2) queues (1, 5, 2).
    const CCVector3 current = getTarget();
    setMovement(CCVector3{x, current.y, z}, onComplete);
}

void CCMovementInterpolator::setMovementY(float y, CCLambdaCallback *onComplete)
{
    const CCVector3 current = getTarget();
    setMovement(CCVector3{current.x, y, current.z}, onComplete);
}

void CCMovementInterpolator::translateMovement(float x, float y, float z)
{
    const CCVector3 current = getTarget();
    setMovement(CCVector3{current.x + x, current.y + y, current.z + z});
}

CCVector3 CCMovementInterpolator::getTarget() const
{
    // With nothing queued the owner is where it is heading, not at the origin.
    if (updating && !movement.isEmpty())
    {
        return movement.getTarget();
    }
    return owner->position;
}

void CCMovementInterpolator::clear()
{
    if (updating)
    {
        updating = false;
        movement.clear();
    }
}
