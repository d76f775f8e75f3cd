#pragma once

#include "engine/CCInterpolatorCurves.h"
#include "engine/CCInterpolatorListV3.h"
#include "engine/CCUpdater.h"
#include "engine/CCVector3.h"

class CCCollideable;
class CCLambdaCallback;

// Glides a collideable's position to a target (ease-out curve), moving it through the collision
// tree as it goes when updateCollisions is set. It adds itself to the owner's updater list,
// which owns and deletes it.
class CCMovementInterpolator : public CCUpdater
{
public:
    CCMovementInterpolator(CCCollideable *owner, bool updateCollisions);

    bool update(float delta) override;

    // Replaces every queued movement going elsewhere with one to target. Takes ownership of
    // onComplete, which runs on arrival (at once when the owner is already there).
    void setMovement(const CCVector3 &target, CCLambdaCallback *onComplete = nullptr);
    // Moves along x and z only, keeping the y of the current target.
    void setMovementXZ(float x, float z, CCLambdaCallback *onComplete = nullptr);
    void setMovementY(float y, CCLambdaCallback *onComplete = nullptr);
    // Shifts the current target.
    void translateMovement(float x, float y, float z);
    // Where the owner is heading: the last queued target, or (0, 0, 0) with none queued while
    // updating; the owner's position otherwise.
    CCVector3 getTarget() const;
    // Drops every queued movement; their callbacks never run.
    void clear();
    void setDuration(float duration) { movement.setDuration(duration); }
    bool isMoving() const { return updating; }

    CCCollideable *owner; // not owned: it owns this
    bool updating = false;
    CCInterpolatorListV3<CCInterpolatorX3Curve> movement;
    bool updateCollisions;
};
