#pragma once

#include "game/CameraFraming.h"
#include "game/SceneGameDirevezod.h"

// The "1vs1" duel, also the scene of the offline practice match: waiting for the opponent, a
// staged introduction (the camera shows both fighters, who then fire for show), the fight with
// its match timer, and a staged ending for the winner. Taps count only while fighting.
class SceneGameDeathmatch : public SceneGameDirevezod
{
public:
    enum Phase
    {
        PhaseWaiting = 0,
        PhaseIntroduction = 1,
        PhaseFight = 2,
        PhaseWon = 3,
        PhaseLost = 4,
    };
    static constexpr float introShowSeconds = 5.0f;
    static constexpr float introSeconds = 7.0f;
    static constexpr float endingSeconds = 5.0f;

    SceneGameDeathmatch(const char *gameID, float arenaSize);

    bool updateScene(const CCFrameTime *time) override;
    bool updateCamera(const CCFrameTime *time) override;
    bool touchAllowed(CCScreenTouch &touch) override;
    void addLocalPlayer(CharacterPlayer *character) override;
    void addEnemy(CharacterPlayer *character) override;
    void characterAttacked(CCCollideable *attacker, CharacterPlayer *victim, float damage) override;
    bool isFighting() override;
    // The part of the arena's view that the HUD's rows and buttons leave free.
    CameraFraming::Area hudFreeArea() const;

    void startIntroduction();
    void setMatchTimer(float seconds);
    void matchWon();
    void matchLost();

    int phase = PhaseWaiting;
    float phaseTime = 0.0f;
    bool introStepTaken = false;
    float matchTimer = 60.0f;
    // The ending was handed to the game flow (it is handed over once).
    bool ended = false;

protected:
    void setPhase(int newPhase);
    void phaseStep(float delta);
    // The steps of phaseStep(): the introduction's show (a step, then shots for show), the
    // start of the fight, and the ending handed to the game flow.
    void introductionStep(CharacterPlayer *enemy);
    void startFight();
    void endingStep(CharacterPlayer *enemy);
    // The camera of the introduction: the arena, a close-up of each fighter, the arena again.
    void introductionCamera(CharacterPlayer *enemy, float delta);
    CharacterPlayer *firstEnemy();
    // The camera distance that shows the width of twice the fighters' distance.
    float fittingDistance();
    // Aims the camera so that both stand in view clear of the HUD.
    void frameFighters(CharacterPlayer *player, CharacterPlayer *enemy);

    enum Versus
    {
        VersusNone,
        VersusOpponent,
        VersusPlayer,
        VersusHidden,
    };
    int versusShown = VersusNone;
};
