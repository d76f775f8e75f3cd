#include "game/MoveableBullet.h"

#include "engine/CCFrameTime.h"
#include "game/GameSounds.h"

MoveableBullet::MoveableBullet(float life, float speed) : life(life)
{
    movementSpeed = speed;
    gravityEnabled = false;
}

bool MoveableBullet::update(const CCFrameTime &time)
{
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
    if (spent || !other || !other->enabled || (other->collideableType & CCCollisionInTree) == 0 || other->deleteMe > 0)
    {
        return false;
    }
    other->reportAttack(owner, hitForce, hitDamage, velocity.x, velocity.y, velocity.z);
    GameSounds::bulletHit(position, other);
    life = 0.0f;
    spent = true;
    return true;
}

CCCollideable *MoveableBullet::requestCollisionWith(CCCollideable *other)
{
    if (!hit(other))
    {
        return nullptr;
    }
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
