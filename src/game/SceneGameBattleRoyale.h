#pragma once

#include "game/SceneGameDirevezod.h"

// "BattleRoyale": a free-for-all among many players whose deaths and victory the server
// decides. It stages nothing; locally it keeps the HUD's opponent row on whoever the player is
// fighting, counts the match's time down, reports hits, and resolves fights against
// computer-controlled players. Once the server's result is in, the player who is out (or the
// last one standing) is told so and that Back leads to the results.
class SceneGameBattleRoyale : public SceneGameDirevezod
{
public:
    static constexpr float battleCameraDistance = 200.0f;

    SceneGameBattleRoyale(const char *gameID, float arenaSize);

    void setup() override;
    bool updateScene(const CCFrameTime *time) override;
    bool updateCamera(const CCFrameTime *time) override;
    void addLocalPlayer(CharacterPlayer *character) override;
    void characterAttacked(CCCollideable *attacker, CharacterPlayer *victim, float damage) override;

    // The seconds the server gives the match; shown and counted down until the result.
    void setMatchTimer(float seconds);
    // The server's result for this player. A loser is out: its character leaves the fight. A
    // winner is the last one standing: every other fighter leaves. Once only.
    void showResult(bool won);
    // A fighter who is out of the match (left or knocked out): gone from the arena, and from
    // the HUD's opponent row if it showed it.
    void removeFighter(CharacterPlayer *character);

    float matchTimer = 0.0f;
    // The result is in.
    bool over = false;

protected:
    // Row 1 shows this enemy: its picture, name, health and charge together.
    void showOpponent(CharacterPlayer *enemy);
};
