#pragma once

#include "scene/CCMoveable.h"

// A bullet: flies straight (no gravity) until it hits something or its life runs out. Whatever
// it hits receives an attack from the bullet's owner, the shooter, which it never hits.
class MoveableBullet : public CCMoveable
{
public:
    static constexpr float hitForce = 200.0f;
    static constexpr float hitDamage = 5.0f;

    MoveableBullet(float life, float speed);

    bool update(const CCFrameTime &time) override;
    CCCollideable *requestCollisionWith(CCCollideable *other) override;
    CCCollideable *collisionResponse(CCCollideable *from, float x, float y, float z) override;

    float life;
    // Set by the first hit: a bullet hits once, even when its move touches the target again.
    bool spent = false;

private:
    // Attacks other when it is still in play; false when the bullet passes it.
    bool hit(CCCollideable *other);
    CCVector3 impactPoint(CCCollideable *other) const;
};
