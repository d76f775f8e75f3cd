#pragma once

#include "game/SceneGameDirevezod.h"

// "BattleRoyale": a free-for-all among many players whose deaths and victory the server
// decides. It stages nothing; locally it keeps the HUD's opponent row on whoever the player is
// fighting, reports hits, and resolves fights against computer-controlled players.
class SceneGameBattleRoyale : public SceneGameDirevezod
{
public:
    static constexpr float battleCameraDistance = 200.0f;

    SceneGameBattleRoyale(const char *gameID, float arenaSize);

    void setup() override;
    void addLocalPlayer(CharacterPlayer *character) override;
    void characterAttacked(CCCollideable *attacker, CharacterPlayer *victim, float damage) override;
};
