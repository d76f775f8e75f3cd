#pragma once

#include "game/GameFlowInterface.h"
#include "scene/CCSceneEngine.h"

class SceneGameDeathmatch;

// An engine whose application is one practice match after another. It also plays the game
// flow's part for the arena: a result goes to the match, the end of the staged ending starts
// the next match (or quits).
class PracticeEngine : public CCSceneEngine, public GameFlowInterface
{
public:
    explicit PracticeEngine(CCFrameClock *clock);
    ~PracticeEngine() override;

    void startApp() override;

    void showVersusOpponent(CharacterPlayer *character) override;
    void showVersusPlayer(CharacterPlayer *character) override;
    void hideVersus() override;
    void gameOver(bool won) override;
    void endGame() override;
    // The HUD's back button leaves the practice viewer.
    bool handleBackButton() override;

    SceneGameDeathmatch *arena = nullptr; // owned by the engine's scene list

private:
    void startMatch();

    int matches = 0;
};
