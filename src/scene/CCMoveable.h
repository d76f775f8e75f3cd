#pragma once

#include "engine/CCVector3.h"
#include "scene/CCCollideable.h"

// A collideable that moves itself every frame: its input turned by its heading, plus a push
// that decays, plus gravity. It resolves collisions against the collision tree one axis at a
// time, sliding along what blocks it, in sub-steps no longer than its own half size so that
// fast moveables do not pass through thin obstacles.
class CCMoveable : public CCCollideable
{
public:
    explicit CCMoveable(const char *objectID = nullptr);

    // The object's update, then updateMovement(time.delta); always true.
    bool update(const CCFrameTime &time) override;
    CCCollideable *requestCollisionWith(CCCollideable *other) override;
    bool isMoveable() override;

    virtual void updateMovement(float delta);
    // Turns the input into movementVelocity (x, z); returns the input's squared length.
    virtual float updateVelocity();
    virtual void applyMovement(float delta, float inputSquared);
    // A vertical move ended against hit (or against nothing when null).
    virtual void verticalCollision(CCCollideable *hit);

    // Each returns the collideable that blocked the move, or null.
    CCCollideable *moveHorizontal(float dx, float dz);
    CCCollideable *moveVertical(float dy);

    bool moveable = true;
    float movementSpeed = 75.0f;  // units per second at full input
    CCVector3 movementDirection;  // x sideways, z forward; not normalised
    CCVector3 velocity;           // applied in the current frame
    CCVector3 movementVelocity;   // x, z from the input, y from gravity
    CCVector3 additionalVelocity; // pushes; decays to 0
    float decelerationSpeed = 150.0f;
    bool gravityEnabled = true;

    static constexpr float kGravity = 200.0f;
    // Left between a moveable and the face of what blocks it.
    static constexpr float kContactGap = 0.01f;
    // Guard on the snaps of one vertical move, so that no arrangement of blockers can hold up
    // the frame. Each snap rests on a blocker higher than the last by at least the contact gap
    // (or ends the move), so only a stack of more blockers than this reaches it; the moveable
    // then stays at the height it started from.
    static constexpr int kMaxVerticalSnaps = 256;

private:
    // The steps of applyMovement(): the frame's move along the ground (in sub-steps no longer
    // than the moveable's size, sliding along what blocks it), then its fall or rise.
    void applyHorizontalMovement(float delta, float inputSquared);
    void applyVerticalMovement(float delta);
};
