#pragma once

#include "game/CharacterPlayer.h"

// "iBot" and "aBot": body, screen, head and two arms, a weapon in each arm.
class CharacterPlayerAndroid : public CharacterPlayer
{
public:
    static constexpr float maxHeight = 20.0f;

    explicit CharacterPlayerAndroid(const char *type);

    void setupModel() override;
    void loadCharacter() override;

    CCModelBase *screenModel = nullptr; // parts of the model tree, may be null
    CCModelBase *leftArmModel = nullptr;
    CCModelBase *rightArmModel = nullptr;
};
