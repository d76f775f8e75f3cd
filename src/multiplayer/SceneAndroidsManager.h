#pragma once

#include "multiplayer/ScenePlayManager.h"

// The game flow of the "androids" theme: iBots against aBots (weBots are counted, not shown).
class SceneAndroidsManager : public ScenePlayManager
{
public:
    SceneAndroidsManager();

    void showIdleScreen() override;
    void refreshStatus() override;
    void handleUpdate(json_t *update) override;
    void createPracticePlayers(SceneGameDirevezod &practiceArena) override;
    void switchCharacter(int direction) override;

    int aBotsScore = 0;
    int iBotsScore = 0;
    int weBotsScore = 0;
};
