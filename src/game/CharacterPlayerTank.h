#pragma once

#include "game/CharacterPlayer.h"

// The "tank": a body and a turret that turns on its own inside a holder node (the aim part).
class CharacterPlayerTank : public CharacterPlayer
{
public:
    CharacterPlayerTank();

    // Loads the turret into the turret holder.
    void setHeadModel(const char *objFile, const char *textureFile) override;
    void setupModel() override;
    void loadCharacter() override;

    CCModelBase *turretHolder = nullptr; // part of the model tree
};
