#pragma once

#include "game/CharacterPlayer.h"

// "burger", "fries", "doubleburger", "doublefries": a body with a bazooka on the right, and one
// on the left too for the doubles (which then fire alternately).
class CharacterPlayerBurger : public CharacterPlayer
{
public:
    explicit CharacterPlayerBurger(const char *type);

    void setupModel() override;
    void loadCharacter() override;

    CCModelBase *leftWeaponModel = nullptr; // parts of the model tree, may be null
    CCModelBase *rightWeaponModel = nullptr;
};
