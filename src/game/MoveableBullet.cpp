/*
 * Runs a bullet from launch to removal. update counts life down and moves it through CCMoveable; a
 * collision reaches hit from either side, through requestCollisionWith or collisionResponse. hit
 * delivers the attack, plays the sound and marks the bullet spent, and the next update asks for
 * its deletion.
 */
#include "game/MoveableBullet.h"

#include "engine/CCFrameTime.h"
#include "engine/CCScalarHelpers.h"
#include "game/CharacterPlayer.h"
#include "game/GameSounds.h"

#include <cmath>

MoveableBullet::MoveableBullet(float life, float speed) : life(life)
{
    movementSpeed = speed;
    gravityEnabled = false;
}

bool MoveableBullet::update(const CCFrameTime &time)
{
    // Removal waits for the update after life ran out. With life 0.05 and steps of 0.02, the third
    // update takes life below 0 but still moves the bullet; the fourth deletes it. The deleteMe
    // test keeps the request from being repeated.
    if (life <= 0.0f || spent)
    {
        if (deleteMe == 0)
        {
            deleteLater();
        }
        return false;
    }
    life -= time.delta;
    return CCMoveable::update(time);
}

bool MoveableBullet::hit(CCCollideable *other)
{
    // A target that is disabled, outside the collision tree or already being deleted is passed
    // through, and the bullet stays live.
    if (spent || !other || !other->enabled || (other->collideableType & CCCollisionInTree) == 0 || other->deleteMe > 0)
    {
        return false;
    }
    if (CharacterPlayer *character = dynamic_cast<CharacterPlayer *>(other))
    {
        // Characters also get the point of impact; anything else gets only the force, damage and
        // velocity.
        character->takeHit(owner, hitForce, hitDamage, velocity, impactPoint(other));
    }
    else
    {
        other->reportAttack(owner, hitForce, hitDamage, velocity.x, velocity.y, velocity.z);
    }
    GameSounds::bulletHit(position, other);
    life = 0.0f;
    spent = true;
    return true;
}

CCVector3 MoveableBullet::impactPoint(CCCollideable *other) const
{
    // The point of the target's box nearest to a spot a box width back along the flight: on
    // the face the bullet came through, at the bullet's height, even when the move has already
    // carried the bullet into the box.
    other->refreshAABB(false);
    CCVector3 back = position;
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    if (speed > 0.0f)
    {
        // Width plus depth is at least the diagonal of the footprint, so stepping back this far
        // along a level flight leaves the box. With a box from -10 to 10 in x and z and a bullet
        // at x = -8 flying along +x, reach is 40, back.x is -48 and the clamp gives -10, the face
        // it entered. A bullet at rest is clamped from where it is.
        const float reach = (other->aabbMax.x - other->aabbMin.x) + (other->aabbMax.z - other->aabbMin.z);
        back = CCVector3{position.x - velocity.x / speed * reach, position.y - velocity.y / speed * reach,
                         position.z - velocity.z / speed * reach};
    }
    return CCVector3{clampFloat(back.x, other->aabbMin.x, other->aabbMax.x),
                     clampFloat(back.y, other->aabbMin.y, other->aabbMax.y),
                     clampFloat(back.z, other->aabbMin.z, other->aabbMax.z)};
}

CCCollideable *MoveableBullet::requestCollisionWith(CCCollideable *other)
{
    if (!hit(other))
    {
        return nullptr;
    }
    // other is not null here, since hit refuses null. The target's own response decides what the
    // caller gets.
    return other->collisionResponse(this, velocity.x, velocity.y, velocity.z);
}

CCCollideable *MoveableBullet::collisionResponse(CCCollideable *from, float x, float y, float z)
{
    if (!hit(from))
    {
        return nullptr;
    }
    return this;
}
