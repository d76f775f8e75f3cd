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

    // Shared with the weBot, which lives in the same theme folder and is sized the same way.
    // "Resources/androids/bots/<type>/<type>_" + suffix.
    static CCText partPath(const CCText &type, const char *suffix);
    // Body width to 15 units, but no taller than maxHeight (height in model units).
    static float fitScale(const CCVector3 &body, float height);

    CCModelBase *screenModel = nullptr; // parts of the model tree, may be null
    CCModelBase *leftArmModel = nullptr;
    CCModelBase *rightArmModel = nullptr;
};
