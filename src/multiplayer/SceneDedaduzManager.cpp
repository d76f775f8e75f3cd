/*
 * Supplies the characters, score line and practice opponents of one theme on top of
 * ScenePlayManager. handleUpdate() stores the scores that refreshStatus() later writes into the
 * line, and both finish in the base class.
 */
#include "multiplayer/SceneDedaduzManager.h"

#include "game/PracticeMatch.h"
#include "multiplayer/ServerJSON.h"

#include <jansson.h>

namespace
{
const char *const characterCycle[] = {"burger", "doublefries", "doubleburger", "fries"};
}

SceneDedaduzManager::SceneDedaduzManager()
{
    characterType.set("burger");
}

void SceneDedaduzManager::showIdleScreen()
{
    showIdlePair("burger", "fries");
}

void SceneDedaduzManager::refreshStatus()
{
    CCText line("Dedaduz ");
    line.appendInt(burgersScore);
    line.append(" - ");
    line.appendInt(friesScore);
    line.append(" Fries");
    setScoreLine(line.buffer);
    ScenePlayManager::refreshStatus();
}

void SceneDedaduzManager::handleUpdate(json_t *update)
{
    if (const json_t *scores = broadcastScores(update))
    {
        burgersScore = ServerJSON::keyAsInteger(scores, "dedaduz");
        friesScore = ServerJSON::keyAsInteger(scores, "fries");
    }
    // Runs after the scores are stored, so a status line drawn from here on has the new numbers.
    ScenePlayManager::handleUpdate(update);
}

void SceneDedaduzManager::createPracticePlayers(SceneGameDirevezod &practiceArena)
{
    // The test is for a part of the name: "doubleburger" also meets fries, while "fries" and
    // "doublefries" meet a burger.
    addPracticePlayers(practiceArena, localPlayerID(), characterType.cString(),
                       characterType.contains("burger") ? "fries" : "burger");
}

void SceneDedaduzManager::switchCharacter(int direction)
{
    // The 4 is the length of characterCycle and has to change with it.
    stepCycle(characterType, characterCycle, 4, direction);
    characterSwitched();
}
