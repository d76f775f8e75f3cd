#pragma once

#include "multiplayer/ScenePlayManager.h"

// The game flow of the "dedaduz" theme: burgers against fries.
class SceneDedaduzManager : public ScenePlayManager
{
public:
    SceneDedaduzManager();

    void showIdleScreen() override;
    void refreshStatus() override;
    void handleUpdate(json_t *update) override;
    void createPracticePlayers(SceneGameDirevezod &practiceArena) override;
    void switchCharacter(int direction) override;

    int burgersScore = 0;
    int friesScore = 0;
};
