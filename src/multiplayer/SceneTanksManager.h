#pragma once

#include "multiplayer/ScenePlayManager.h"

// The game flow of the "tanks" theme: tanks against soldiers.
class SceneTanksManager : public ScenePlayManager
{
public:
    SceneTanksManager();

    void showIdleScreen() override;
    void refreshStatus() override;
    void handleUpdate(json_t *update) override;
    void createPracticePlayers(SceneGameDirevezod &practiceArena) override;
    void switchCharacter(int direction) override;

    int tanksScore = 0;
    int soldiersScore = 0;
};
