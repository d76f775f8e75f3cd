#include "multiplayer/GameUpdateDispatcher.h"

#include "game/GameHUDInterface.h"
#include "game/SceneGameBattleRoyale.h"
#include "multiplayer/FlowConnection.h"
#include "multiplayer/ScenePlayManager.h"
#include "multiplayer/ServerJSON.h"
#include "multiplayer/ServerScripts.h"

#include <jansson.h>

// The order in which keys are looked for; the first one present decides.
const GameUpdateDispatcher::Key GameUpdateDispatcher::keys[] = {
    {"broadcast", &GameUpdateDispatcher::broadcast, nullptr},
    {"status", &GameUpdateDispatcher::status, nullptr},
    {"loadGame", &GameUpdateDispatcher::loadGame, nullptr},
    {"addPlayer", nullptr, &ArenaUpdates::addPlayer},
    {"removePlayer", nullptr, &ArenaUpdates::removePlayer},
    {"GameWon", &GameUpdateDispatcher::gameWon, nullptr},
    {"gotoLocation", nullptr, &ArenaUpdates::gotoLocation},
    {"shootAt", nullptr, &ArenaUpdates::shootAt},
    {"setHealth", nullptr, &ArenaUpdates::setHealth},
    {"spawnStaticObject", nullptr, &ArenaUpdates::spawnStaticObject},
    {"removeStaticObject", nullptr, &ArenaUpdates::removeStaticObject},
    {"spawnPickup", nullptr, &ArenaUpdates::spawnPickup},
    {"removePickup", nullptr, &ArenaUpdates::removePickup},
    {"leaderboards", &GameUpdateDispatcher::leaderboards, nullptr},
    {"feed", &GameUpdateDispatcher::feed, nullptr},
};

GameUpdateDispatcher::GameUpdateDispatcher(ScenePlayManager &flow) : flow(flow), arenaUpdates(flow)
{
}

void GameUpdateDispatcher::dispatch(json_t *update)
{
    if (!json_is_object(update))
    {
        return;
    }
    for (const Key &key : keys)
    {
        json_t *value = json_object_get(update, key.name);
        if (!value)
        {
            continue;
        }
        CCText id("");
        ServerJSON::valueAsText(value, id);
        if (key.flowHandler)
        {
            (this->*key.flowHandler)(update, value, id);
        }
        else if (SceneGameDirevezod *arena = flow.arena())
        {
            (arenaUpdates.*key.arenaHandler)(*arena, update, id.cString());
        }
        return;
    }
}

const char *GameUpdateDispatcher::refusalOf(const char *type, float size)
{
    if (!CCText::equals(type, "1vs1") && !CCText::equals(type, "BattleRoyale"))
    {
        return "match refused: unknown game type";
    }
    // A missing size reads as -1; NaN fails every comparison.
    if (!(size > 0.0f && size <= maxArenaSize))
    {
        return "match refused: no usable arena size";
    }
    return nullptr;
}

void GameUpdateDispatcher::broadcast(json_t *, json_t *value, const CCText &)
{
    if (json_is_object(value))
    {
        ServerJSON::keyAsText(value, "message", flow.broadcastMessage);
        if (json_object_get(value, "queuePosition"))
        {
            flow.queue.position = ServerJSON::keyAsInteger(value, "queuePosition");
        }
    }
    flow.refreshStatus();
}

void GameUpdateDispatcher::status(json_t *, json_t *, const CCText &id)
{
    flow.statusMessage.set(id.cString());
    flow.refreshStatusMessageLine();
    flow.showLineStatus();
}

void GameUpdateDispatcher::loadGame(json_t *update, json_t *, const CCText &gameID)
{
    CCText type("");
    ServerJSON::keyAsText(update, "type", type);
    const float size = ServerJSON::keyAsNumber(update, "size");
    const FlowState stateBefore = flow.state();

    if (const char *refusal = refusalOf(type.cString(), size))
    {
        // The server has put the player in this match: say it is not entered, so the others
        // are not kept waiting, and go back to the menu.
        if (flow.queue.queued)
        {
            flow.leaveQueue();
        }
        CCText script;
        ServerScripts::exitedGame(script);
        FlowConnection::send(script);
        flow.abandonOnlineMatch(refusal);
        return;
    }

    if (flow.arena())
    {
        flow.endGame();
    }
    flow.loadGame(gameID.cString(), type.cString(), size);
    if (stateBefore == FlowState::Match)
    {
        flow.setStatus("here comes a new challenger");
    }
    flow.menus.showMatchPlayers(json_object_get(update, "players"));
}

void GameUpdateDispatcher::gameWon(json_t *update, json_t *, const CCText &result)
{
    if (result == "true")
    {
        // A battle royale has no computer to take over a leaver: the player simply won.
        if (!json_object_get(update, "disconnected") || dynamic_cast<SceneGameBattleRoyale *>(flow.arena()))
        {
            flow.gameOver(true);
            return;
        }
        wonByLeaving(update);
    }
    else if (result == "abandoned")
    {
        abandoned();
    }
    else
    {
        flow.gameOver(false);
    }
}

void GameUpdateDispatcher::wonByLeaving(json_t *update)
{
    SceneGameDirevezod *arena = flow.arena();
    if (!arena)
    {
        return;
    }
    CCText leaverID("");
    ServerJSON::valueAsText(json_object_get(update, "disconnected"), leaverID);
    CharacterPlayer *local = arena->localPlayer;
    CharacterPlayer *leaver = arena->findCharacter(leaverID.cString());
    if (local && leaver && local != leaver)
    {
        // The opponent left: the match goes on offline against the computer, and the player
        // waits for the next duel meanwhile.
        arenaUpdates.handOverToComputer(*arena, leaver, arena->isFighting());
        arena->gameID.set("");
        flow.joinDuelQueue();
        // Nothing in the arena changes when the opponent goes: say it, or the win goes unseen.
        if (arena->hud)
        {
            arena->hud->showNotice("opponent left: you won, the computer plays on");
        }
    }
    else
    {
        flow.gameOver(true);
    }
}

void GameUpdateDispatcher::abandoned()
{
    // The server gives up a match that could not start (or go on): the player goes back to
    // the line of that match's mode.
    const bool royale = flow.onlineMode == "BattleRoyale";
    SceneGameDirevezod *arena = flow.arena();
    if (arena && arena->gameID.isEmpty())
    {
        // A practice match while queued is not the abandoned one: it goes on, queued again.
        flow.joinDuelQueue();
        return;
    }
    if (arena || flow.state() == FlowState::Match)
    {
        flow.abandonOnlineMatch("the match was abandoned");
    }
    else
    {
        flow.backToIdle();
        flow.openMenu();
    }
    if (royale)
    {
        flow.joinBattleRoyaleQueue();
    }
    else
    {
        flow.joinDuelQueue();
    }
}

void GameUpdateDispatcher::leaderboards(json_t *update, json_t *value, const CCText &)
{
    flow.menus.showBoard(update, value, flow.state() == FlowState::Results);
}

void GameUpdateDispatcher::feed(json_t *, json_t *value, const CCText &)
{
    flow.menus.addFeed(value);
}
