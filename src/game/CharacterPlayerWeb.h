#pragma once

#include "game/CharacterPlayer.h"

// "weBot": body, a head at its back and a bazooka.
class CharacterPlayerWeb : public CharacterPlayer
{
public:
    explicit CharacterPlayerWeb(const char *type);

    void setupModel() override;
    void loadCharacter() override;

    CCModelBase *weaponModel = nullptr; // part of the model tree, may be null
};
