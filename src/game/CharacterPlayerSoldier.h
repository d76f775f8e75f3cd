#pragma once

#include "game/CharacterPlayer.h"

// "soldier" and "miniche": body, head and a hand weapon (the miniche carries a bazooka).
class CharacterPlayerSoldier : public CharacterPlayer
{
public:
    explicit CharacterPlayerSoldier(const char *type);

    void setupModel() override;
    void loadCharacter() override;

    CCModelBase *weaponModel = nullptr; // part of the model tree, may be null
};
