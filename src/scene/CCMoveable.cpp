/*
 * Moves a collideable once per frame and stops it against what the collision tree holds.
 * updateMovement() sums the input velocity and the decaying push into velocity, and
 * applyMovement() spends that along the ground first and on the height second. moveHorizontal()
 * and moveVertical() write position directly, test it with collisionCheck() and then slide, snap
 * or go back. Once position is settled the matrix is marked dirty and the collideable re-enters
 * the tree, which lists it by the box it had on entry.
 */
#include "scene/CCMoveable.h"

#include "engine/CCFrameTime.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCOctree.h"

#include <cmath>

namespace
{

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Moves value toward 0 by step without changing its sign.
float decay(float value, float step)
{
    // Stopping at 0 matters when the step exceeds what is left: 5 with step 2 gives 3, but 1 with
    // step 2 gives 0 and not -1, so a push cannot turn into a pull.
    if (value > 0.0f)
    {
        return value > step ? value - step : 0.0f;
    }
    if (value < 0.0f)
    {
        return -value > step ? value + step : 0.0f;
    }
    return value;
}

// Where a moveable of half extent own, coming from value, rests against a blocker at
// blockerCentre of half extent blocker; it never moves away from the blocker to get there.
float snapAgainst(float value, float blockerCentre, float blocker, float own)
{
    if (value > blockerCentre)
    {
        // With the blocker at 10 and half extents 2 and 1, this face is at 13.01. Coming from 15
        // gives 13.01, while 12, already inside the face, stays 12.
        const float face = blockerCentre + blocker + own + CCMoveable::kContactGap;
        return value < face ? value : face;
    }
    const float face = blockerCentre - blocker - own - CCMoveable::kContactGap;
    return value > face ? value : face;
}

} // namespace

CCMoveable::CCMoveable(const char *objectID) : CCCollideable(objectID)
{
}

bool CCMoveable::update(const CCFrameTime &time)
{
    CCCollideable::update(time);
    updateMovement(time.delta);
    return true;
}

CCCollideable *CCMoveable::requestCollisionWith(CCCollideable *other)
{
    // The other collideable decides the response; it is handed the combined velocity last computed
    // by updateMovement().
    return other->collisionResponse(this, velocity.x, velocity.y, velocity.z);
}

bool CCMoveable::isMoveable()
{
    return true;
}

void CCMoveable::updateMovement(float delta)
{
    // While this is off, velocity keeps its last value and a push does not decay.
    if (!moveable)
    {
        return;
    }
    const float inputSquared = updateVelocity();
    velocity = movementVelocity;
    CCVector3 &push = additionalVelocity;
    if (push.x * push.x + push.y * push.y + push.z * push.z > 0.0f)
    {
        // The push counts in full this frame and shrinks only afterwards, each axis by the same
        // step: at 0.02 s and a deceleration of 150 the step is 3, so (30, 0, 2) becomes (27, 0,
        // 0).
        velocity.x += push.x;
        velocity.y += push.y;
        velocity.z += push.z;
        const float step = delta * decelerationSpeed;
        push.x = decay(push.x, step);
        push.y = decay(push.y, step);
        push.z = decay(push.z, step);
    }
    // Written as a negated comparison so that a NaN velocity also returns here, before it can
    // reach position.
    if (!(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z > 0.0f))
    {
        return;
    }
    applyMovement(delta, inputSquared);
    dirtyModelMatrix();
    updateCollisions = true;
    reinsertIntoTree(this);
}

float CCMoveable::updateVelocity()
{
    const float inputSquared = movementDirection.x * movementDirection.x + movementDirection.z * movementDirection.z;
    if (!(inputSquared > 0.0f))
    {
        movementVelocity = CCVector3{};
        return inputSquared;
    }
    // Heading 0 faces +z and 90 faces +x: full forward input at speed 75 and heading 90 gives x
    // 75, z 0. Sideways input uses the heading plus 90 degrees. Only x and z are written on this
    // path, so y keeps its value.
    const float heading = rotation.y * kDegreesToRadians;
    const float forward = movementSpeed * movementDirection.z;
    movementVelocity.x = std::sin(heading) * forward;
    movementVelocity.z = std::cos(heading) * forward;
    if (movementDirection.x != 0.0f)
    {
        const float side = (rotation.y + 90.0f) * kDegreesToRadians;
        const float sideways = movementSpeed * movementDirection.x;
        movementVelocity.x += std::sin(side) * sideways;
        movementVelocity.z += std::cos(side) * sideways;
    }
    return inputSquared;
}

void CCMoveable::applyMovement(float delta, float inputSquared)
{
    applyHorizontalMovement(delta, inputSquared);
    applyVerticalMovement(delta);
}

void CCMoveable::applyHorizontalMovement(float delta, float inputSquared)
{
    const float dx = delta * velocity.x;
    const float dz = delta * velocity.z;
    if (dx != 0.0f || dz != 0.0f)
    {
        const float rx = std::fabs(dx * inverseBoundsXZ);
        const float rz = std::fabs(dz * inverseBoundsXZ);
        if (rx > 1.0f || rz > 1.0f)
        {
            // The longer axis sets the number of sub-steps and both axes are divided by it, which
            // keeps the path straight.
            const int n = collisionSubSteps(rx > rz ? rx : rz);
            for (int i = 0; i < n; ++i)
            {
                // A non-null result also covers a successful slide, so the first contact ends the
                // horizontal move and the remaining sub-steps are dropped.
                if (moveHorizontal(dx / n, dz / n))
                {
                    break;
                }
            }
        }
        else
        {
            moveHorizontal(dx, dz);
        }
        if (inputSquared == 0.0f)
        {
            const float step = delta * decelerationSpeed;
            movementVelocity.x = decay(movementVelocity.x, step);
            movementVelocity.z = decay(movementVelocity.z, step);
        }
    }
}

void CCMoveable::applyVerticalMovement(float delta)
{
    // With gravity off the height stays as it is, whatever velocity.y holds.
    if (!gravityEnabled)
    {
        return;
    }
    movementVelocity.y -= delta * kGravity;
    // This frame's fall uses the velocity from before this frame's gravity.
    const float dy = delta * velocity.y;
    const float ry = std::fabs(dy * inverseBoundsY);
    CCCollideable *hit = nullptr;
    if (ry > 1.0f)
    {
        const int n = collisionSubSteps(ry);
        for (int i = 0; i < n; ++i)
        {
            hit = moveVertical(dy / n);
            // A hit before the last sub-step reports and leaves at once; one on the last falls
            // through to the call below. Either way verticalCollision() runs once per move.
            if (hit && i < n - 1)
            {
                verticalCollision(hit);
                return;
            }
        }
    }
    else
    {
        hit = moveVertical(dy);
    }
    verticalCollision(hit);
    if (!hit && movementVelocity.y == 0.0f)
    {
        movementVelocity.y = 0.01f;
    }
}

void CCMoveable::verticalCollision(CCCollideable *hit)
{
    if (hit)
    {
        // Clears the gravity part only; a vertical push goes on decaying in updateMovement().
        movementVelocity.y = 0.0f;
    }
}

// Tries the whole move, then z alone, then x alone, undoing the failed part before each new try.
// When a slide works, the stopped axis is snapped to the first blocker's face and loses its push.
// When neither works, position returns to the start and both horizontal pushes are cleared.
CCCollideable *CCMoveable::moveHorizontal(float dx, float dz)
{
    position.x += dx;
    position.z += dz;
    CCCollideable *hit = collisionCheck(this, position, true, CCCollisionInTree);
    if (!hit)
    {
        return nullptr;
    }

    // Slide along z: the x part is what the blocker stopped.
    position.x -= dx;
    if (dz != 0.0f && !collisionCheck(this, position, true, CCCollisionInTree))
    {
        position.x = snapAgainst(position.x, hit->position.x, hit->collisionBounds.x, collisionBounds.x);
        additionalVelocity.x = 0.0f;
        return hit;
    }

    // Slide along x instead.
    position.z -= dz;
    position.x += dx;
    if (dx != 0.0f && !collisionCheck(this, position, true, CCCollisionInTree))
    {
        position.z = snapAgainst(position.z, hit->position.z, hit->collisionBounds.z, collisionBounds.z);
        additionalVelocity.z = 0.0f;
        return hit;
    }

    position.x -= dx;
    additionalVelocity.x = 0.0f;
    additionalVelocity.z = 0.0f;
    return hit;
}

CCCollideable *CCMoveable::moveVertical(float dy)
{
    const float startY = position.y;
    position.y += dy;
    CCCollideable *blocker = collisionCheck(this, position, true, CCCollisionInTree);
    if (!blocker)
    {
        return nullptr;
    }
    // Snap against each blocker in turn until a snap leaves the height where it started or the
    // snapped place is free; past the guard the moveable stays where it started.
    for (int snaps = 0;; ++snaps)
    {
        if (snaps == kMaxVerticalSnaps)
        {
            position.y = startY;
            return blocker;
        }
        // Measured from startY and not from the last snap, so the result lies between the start
        // and the blocker. Falling from 10 with half height 1 onto a blocker at 5 of half height 1
        // rests at 7.01; if another at 6.5 is in the way there, the next snap gives 8.51.
        const float y = snapAgainst(startY, blocker->position.y, blocker->collisionBounds.y, collisionBounds.y);
        position.y = y;
        // No room to move towards the blocker, as when already resting on it.
        if (y == startY)
        {
            return blocker;
        }
        CCCollideable *next = collisionCheck(this, position, false, CCCollisionInTree);
        if (!next)
        {
            return blocker;
        }
        blocker = next;
    }
}
