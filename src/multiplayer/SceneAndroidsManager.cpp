/*
 * Supplies the characters, score line and practice opponents of one theme on top of
 * ScenePlayManager. Scores arrive in handleUpdate(), are kept in the members and are drawn by
 * refreshStatus(), which hands on to the base class afterwards.
 */
#include "multiplayer/SceneAndroidsManager.h"

#include "game/PracticeMatch.h"
#include "multiplayer/ServerJSON.h"

#include <jansson.h>

namespace
{
const char *const characterCycle[] = {"iBot", "weBot", "aBot"};
}

SceneAndroidsManager::SceneAndroidsManager()
{
    characterType.set("weBot");
}

void SceneAndroidsManager::showIdleScreen()
{
    showIdlePair("iBot", "aBot");
}

void SceneAndroidsManager::refreshStatus()
{
    CCText line("aBots ");
    line.appendInt(aBotsScore);
    line.append(" - ");
    line.appendInt(iBotsScore);
    line.append(" iBots");
    setScoreLine(line.buffer);
    ScenePlayManager::refreshStatus();
}

void SceneAndroidsManager::handleUpdate(json_t *update)
{
    if (const json_t *scores = broadcastScores(update))
    {
        aBotsScore = ServerJSON::keyAsInteger(scores, "aBots");
        iBotsScore = ServerJSON::keyAsInteger(scores, "iBots");
        weBotsScore = ServerJSON::keyAsInteger(scores, "weBots");
        refreshStatus();
    }
    // The base class gets the update whether or not it carried scores.
    ScenePlayManager::handleUpdate(update);
}

void SceneAndroidsManager::createPracticePlayers(SceneGameDirevezod &practiceArena)
{
    // An aBot meets an iBot; both iBot and weBot meet an aBot, since neither name contains "aBot".
    addPracticePlayers(practiceArena, localPlayerID(), characterType.cString(),
                       characterType.contains("aBot") ? "iBot" : "aBot");
}

void SceneAndroidsManager::switchCharacter(int direction)
{
    // The 3 is the length of characterCycle and has to change with it.
    stepCycle(characterType, characterCycle, 3, direction);
    characterSwitched();
}
