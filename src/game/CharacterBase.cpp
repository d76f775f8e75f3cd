/*
 * Sets a character's speed and collision bit, and stores movement input without clamping it.
 */
#include "game/CharacterBase.h"

#include "game/GameCollisionFlags.h"

CharacterBase::CharacterBase()
{
    movementSpeed = characterSpeed;
    collideableType |= GameCollisionCharacter;
}

void CharacterBase::setMovementDirection(const CCVector3 &direction)
{
    movementDirection = direction;
}
