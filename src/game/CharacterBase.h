#pragma once

#include "scene/CCMoveable.h"

// Marks a moveable as a character: 50 units per second at full input, the character collision
// bit (touch picking and area searches find characters by it), and its input set through
// setMovementDirection.
class CharacterBase : public CCMoveable
{
public:
    static constexpr float characterSpeed = 50.0f;

    CharacterBase();

    virtual void setMovementDirection(const CCVector3 &direction);
};
