/*
 * Keeps the running tanks and soldiers scores from the server's broadcasts, shows them in the
 * score line, and picks the characters for the idle screen and practice matches. Everything else
 * goes on to ScenePlayManager.
 */
#include "multiplayer/SceneTanksManager.h"

#include "game/PracticeMatch.h"
#include "multiplayer/ServerJSON.h"

#include <jansson.h>

namespace
{
const char *const characterCycle[] = {"tank", "soldier", "miniche"};
}

SceneTanksManager::SceneTanksManager()
{
    characterType.set("tank");
}

void SceneTanksManager::showIdleScreen()
{
    showIdlePair("soldier", "tank");
}

void SceneTanksManager::refreshStatus()
{
    CCText line("Tanks ");
    line.appendInt(tanksScore);
    line.append(" - ");
    line.appendInt(soldiersScore);
    line.append(" Soldiers");
    setScoreLine(line.buffer);
    ScenePlayManager::refreshStatus();
}

void SceneTanksManager::handleUpdate(json_t *update)
{
    // The scores are stored before the base handles the update: its broadcast case calls
    // refreshStatus, which builds the line from them.
    if (const json_t *scores = broadcastScores(update))
    {
        tanksScore = ServerJSON::keyAsInteger(scores, "tanks");
        soldiersScore = ServerJSON::keyAsInteger(scores, "soldiers");
    }
    ScenePlayManager::handleUpdate(update);
}

void SceneTanksManager::createPracticePlayers(SceneGameDirevezod &practiceArena)
{
    // The opponent always differs from the player's type: "tank" meets "miniche", while "soldier"
    // and "miniche" meet "tank".
    addPracticePlayers(practiceArena, localPlayerID(), characterType.cString(),
                       characterType.contains("tank") ? "miniche" : "tank");
}

void SceneTanksManager::switchCharacter(int direction)
{
    // The 3 is the length of characterCycle; change both together.
    stepCycle(characterType, characterCycle, 3, direction);
    characterSwitched();
}
