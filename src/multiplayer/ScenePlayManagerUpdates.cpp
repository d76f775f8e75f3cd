// The server's game updates: each update object is handled by the first of the known keys it
// carries, in a fixed order. Values of an unexpected type fall back (ServerJSON) instead of
// rejecting the update, and updates that need an arena are dropped while none runs.
#include "multiplayer/ScenePlayManager.h"

#include "frontend/SceneBackground.h"
#include "frontend/SceneLeaderboards.h"
#include "frontend/SceneSplashScreen.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/GameHUDInterface.h"
#include "game/PickupBase.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "multiplayer/FlowTrace.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ServerJSON.h"
#include "multiplayer/ServerLocation.h"
#include "ui/CCTile3DButton.h"

#include "multiplayer/ServerScripts.h"

#include <algorithm>
#include <jansson.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The user id given to a character once the computer plays it, and the id under which its HUD row
// is then shown.
const char computerID[] = "ai";
constexpr int takeoverWaypoints = 50;
constexpr float takeoverSpeed = 0.75f;

// Each value is the index of its name in updateKeys, so both lists must be changed together and in
// the same order. KeyNone has to stay last, because it also serves as the number of names.
enum UpdateKey
{
    KeyBroadcast,
    KeyStatus,
    KeyLoadGame,
    KeyAddPlayer,
    KeyRemovePlayer,
    KeyGameWon,
    KeyGotoLocation,
    KeyShootAt,
    KeySetHealth,
    KeySpawnStaticObject,
    KeyRemoveStaticObject,
    KeySpawnPickup,
    KeyRemovePickup,
    KeyLeaderboards,
    KeyFeed,
    KeyNone,
};

// The order in which keys are looked for; the first one present decides.
const char *const updateKeys[] = {
    "broadcast",    "status",      "loadGame",          "addPlayer",          "removePlayer",
    "GameWon",      "gotoLocation", "shootAt",          "setHealth",          "spawnStaticObject",
    "removeStaticObject", "spawnPickup", "removePickup", "leaderboards",      "feed",
};
// This catches a missing or extra name, but not two names in swapped order, which would send
// updates to the wrong handler.
static_assert(sizeof(updateKeys) / sizeof(updateKeys[0]) == KeyNone, "one name per key");

// Returns the deciding key and hands out its value as a borrowed reference that lives only as long
// as update does. An update carrying both "addPlayer" (index 3) and "status" (index 1) gives
// KeyStatus, and its "addPlayer" is never looked at. A key whose value is JSON null still counts
// as present.
UpdateKey firstKeyOf(const json_t *update, json_t *&value)
{
    for (int key = 0; key < KeyNone; ++key)
    {
        value = json_object_get(update, updateKeys[key]);
        if (value)
        {
            return static_cast<UpdateKey>(key);
        }
    }
    value = nullptr;
    return KeyNone;
}

// The text starts out empty and stays so when "location" is missing or unreadable, which puts the
// object at the arena's centre. Needs a running arena, as the half extents scale the result.
CCVector3 locationOf(const json_t *update, const SceneGameDirevezod &arena)
{
    CCText text("");
    ServerJSON::keyAsText(update, "location", text);
    return parseServerLocation(text.buffer, arena.halfWidth, arena.halfDepth);
}

// Gives the handlers a C string even when the text has no buffer. The pointer belongs to text, so
// it must not be kept beyond the text's life or its next change.
const char *textOf(const CCText &text)
{
    return text.buffer ? text.buffer : "";
}
} // namespace

void ScenePlayManager::handleUpdate(json_t *update)
{
    if (!json_is_object(update))
    {
        return;
    }
    json_t *value = nullptr;
    const UpdateKey key = firstKeyOf(update, value);
    if (key == KeyNone)
    {
        return;
    }
    // The id of the player, obstacle or pickup the update is about.
    CCText id("");
    ServerJSON::valueAsText(value, id);

    switch (key)
    {
    case KeyBroadcast:
        if (json_is_object(value))
        {
            ServerJSON::keyAsText(value, "message", broadcastMessage);
            if (json_object_get(value, "queuePosition"))
            {
                queuePosition = ServerJSON::keyAsInteger(value, "queuePosition");
            }
        }
        refreshStatus();
        break;
    case KeyStatus:
        statusMessage.set(textOf(id));
        refreshStatusMessageLine();
        showLineStatus();
        break;
    case KeyLoadGame:
        handleLoadGame(update, id);
        break;
    case KeyAddPlayer:
        handleAddPlayer(update, id);
        break;
    case KeyRemovePlayer:
        handleRemovePlayer(id);
        break;
    case KeyGameWon:
        handleGameWon(update, id);
        break;
    case KeyGotoLocation:
        if (arena)
        {
            arena->gotoLocation(textOf(id), locationOf(update, *arena));
        }
        break;
    case KeyShootAt:
        // The local player's own shots were fired when they were tapped.
        if (arena && !isLoginID(textOf(id)))
        {
            CCText target("");
            ServerJSON::keyAsText(update, "target", target);
            arena->shoot(textOf(id), textOf(target));
        }
        break;
    case KeySetHealth:
        if (arena)
        {
            const float health = ServerJSON::keyAsNumber(update, "health");
            FlowTrace::recordHealth(textOf(id), health);
            arena->setHealth(textOf(id), health, false);
        }
        break;
    case KeySpawnStaticObject:
        if (arena)
        {
            CCText obj("");
            CCText tex("");
            ServerJSON::keyAsText(update, "obj", obj);
            ServerJSON::keyAsText(update, "tex", tex);
            const CCVector3 location = locationOf(update, *arena);
            // No obstacle is wider than the arena; a width beyond it would overflow the path
            // network's grid arithmetic.
            const float width = std::min(ServerJSON::keyAsNumber(update, "width"),
                                         2.0f * std::max(arena->halfWidth, arena->halfDepth));
            arena->spawnStaticObject(textOf(id), textOf(obj), textOf(tex), width, location.x, location.z);
        }
        break;
    case KeyRemoveStaticObject:
        if (arena)
        {
            arena->removeStaticObject(textOf(id));
        }
        break;
    case KeySpawnPickup:
        if (arena)
        {
            CCText type("");
            ServerJSON::keyAsText(update, "type", type);
            const CCVector3 location = locationOf(update, *arena);
            // Every pickup looks like a health pack whatever its type.
            if (PickupBase *pickup = arena->spawnPickup("healthpack", textOf(type), textOf(id)))
            {
                pickup->setPosition(location.x, pickup->position.y, location.z);
                arena->separate(pickup);
            }
        }
        break;
    case KeyRemovePickup:
        if (arena)
        {
            arena->removePickup(textOf(id));
        }
        break;
    case KeyLeaderboards:
        handleLeaderboards(update, value);
        break;
    case KeyFeed:
        handleFeed(value);
        break;
    case KeyNone:
        break;
    }
}

const char *ScenePlayManager::refusalOf(const char *type, float size)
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

void ScenePlayManager::handleLoadGame(json_t *update, const CCText &gameID)
{
    CCText type("");
    ServerJSON::keyAsText(update, "type", type);
    const float size = ServerJSON::keyAsNumber(update, "size");
    const int stateBefore = state;

    if (const char *refusal = refusalOf(textOf(type), size))
    {
        // The server has put the player in this match: say it is not entered, so the others
        // are not kept waiting, and go back to the menu.
        if (queued)
        {
            leaveQueue();
        }
        CCText script;
        ServerScripts::exitedGame(script);
        sendScript(script);
        abandonOnlineMatch(refusal);
        return;
    }

    if (arena)
    {
        endGame();
    }
    loadGame(textOf(gameID), textOf(type), size);
    if (stateBefore == StateMatch)
    {
        setStatus("here comes a new challenger");
    }

    const json_t *players = json_object_get(update, "players");
    if (!json_is_array(players))
    {
        return;
    }
    CCText firstID(""), firstType(""), secondID(""), secondType("");
    for (size_t i = 0; i < json_array_size(players); ++i)
    {
        const json_t *player = json_array_get(players, i);
        if (!json_is_object(player))
        {
            continue;
        }
        if (i == 0)
        {
            ServerJSON::keyAsText(player, "userID", firstID);
            ServerJSON::keyAsText(player, "playerType", firstType);
        }
        else if (i == 1)
        {
            ServerJSON::keyAsText(player, "userID", secondID);
            ServerJSON::keyAsText(player, "playerType", secondType);
        }
        if (leaderboards)
        {
            leaderboards->addEntry(2, player);
        }
    }
    if (!firstType.isEmpty() && !secondType.isEmpty() && splash)
    {
        splash->hidePlayers();
        splash->showPlayers(textOf(firstType), leaderboards ? leaderboards->countryCodeOf(textOf(firstID)) : nullptr,
                            textOf(secondType), leaderboards ? leaderboards->countryCodeOf(textOf(secondID)) : nullptr);
    }
}

void ScenePlayManager::handleAddPlayer(json_t *update, const CCText &userID)
{
    if (!arena)
    {
        return;
    }
    const char *id = textOf(userID);
    if (!arena->findCharacter(id))
    {
        CCText type("");
        ServerJSON::keyAsText(update, "playerType", type);
        CharacterPlayer *character = arena->createCharacter(id, textOf(type));
        if (isLoginID(id))
        {
            arena->addLocalPlayer(character);
        }
        else
        {
            arena->addEnemy(character);
        }
    }
    arena->setHealth(id, ServerJSON::keyAsNumber(update, "health"), true);
    arena->placeCharacter(id, locationOf(update, *arena));
    const float rate = ServerJSON::keyAsNumber(update, "fireChargeRate");
    const float tax = ServerJSON::keyAsNumber(update, "bulletTax");
    if (rate > 0.0f && tax > 0.0f)
    {
        arena->setFireRate(id, rate, tax);
    }

    if (auto *duel = dynamic_cast<SceneGameDeathmatch *>(arena))
    {
        // The introduction starts once, when the second fighter arrives: a later update of a
        // known player must not stage it again over the fight or a result.
        if (duel->characters.count > 1 && duel->phase == SceneGameDeathmatch::PhaseWaiting)
        {
            setStatus("");
            duel->startIntroduction();
            duel->setMatchTimer(static_cast<float>(ServerJSON::keyAsInteger(update, "timer")));
        }
    }
    else if (auto *royale = dynamic_cast<SceneGameBattleRoyale *>(arena))
    {
        const int timer = ServerJSON::keyAsInteger(update, "timer");
        if (timer > 0 && !royale->over)
        {
            royale->setMatchTimer(static_cast<float>(timer));
        }
        showBattleRoyaleCount();
    }
}

// Builds the status line from the arena's current count, so it has to run after players were added
// or removed. Twelve living players give "- 12 -".
void ScenePlayManager::showBattleRoyaleCount()
{
    if (!arena)
    {
        return;
    }
    CCText text("- ");
    text.appendInt(arena->livingPlayerCount());
    text.append(" -");
    setStatus(text.buffer);
}

// Turns an existing character into a computer player in place: it gets the computer's id, then a
// new AI updater that roams between waypoints at reduced speed. The caller decides through active
// whether the AI acts at once; handleGameWon passes whether the fight is on, handleRemovePlayer
// always passes true.
void ScenePlayManager::handOverToComputer(CharacterPlayer *character, bool active)
{
    if (!arena || !character)
    {
        return;
    }
    GameHUDInterface *hud = arena->hud;
    // Worked out while the character still has its old id, since the HUD row is tied to that id
    // and the next line replaces it.
    const bool shownOnHUD = hud && character != arena->localPlayer && arena->hudRowOf(character) == 1;
    character->userID.set(computerID);
    if (shownOnHUD)
    {
        // The HUD finds its opponent row by id: follow the new name.
        hud->showPlayer(1, computerID);
    }
    CharacterUpdaterAI *ai = arena->createAIController();
    character->setUpdater(ai);
    ai->active = active;
    // The first argument is the square of the half width, not a length: a half width of 100 passes
    // 10000.
    ai->addWaypointsAround(arena->halfWidth * arena->halfWidth, takeoverWaypoints);
    ai->setWaypointMode(CharacterUpdaterAI::WaypointsRoam);
    ai->speedFactor = takeoverSpeed;
    // Without a multiplayer manager there is no login id to search for, and the AI is left without
    // an enemy.
    CharacterPlayer *local = gMultiplayerManager ? arena->findCharacter(textOf(gMultiplayerManager->loginID)) : nullptr;
    // A computer player never hunts itself.
    ai->enemy = local != character ? local : nullptr;
}

void ScenePlayManager::handleRemovePlayer(const CCText &userID)
{
    if (!arena)
    {
        return;
    }
    auto *royale = dynamic_cast<SceneGameBattleRoyale *>(arena);
    if (CharacterPlayer *character = arena->findCharacter(textOf(userID)))
    {
        if (royale)
        {
            // Whoever leaves a battle royale is out of it: gone from the arena and the HUD.
            royale->removeFighter(character);
        }
        else if (arena->characters.count > 2)
        {
            arena->removeCharacter(textOf(userID));
        }
        else
        {
            // A duel goes on against the computer.
            handOverToComputer(character, true);
        }
    }
    if (royale)
    {
        showBattleRoyaleCount();
    }
}

void ScenePlayManager::handleGameWon(json_t *update, const CCText &result)
{
    if (result == "true")
    {
        const json_t *disconnected = json_object_get(update, "disconnected");
        // A battle royale has no computer to take over a leaver: the player simply won.
        if (!disconnected || dynamic_cast<SceneGameBattleRoyale *>(arena))
        {
            gameOver(true);
            return;
        }
        if (!arena)
        {
            return;
        }
        CCText leaverID("");
        ServerJSON::valueAsText(disconnected, leaverID);
        CharacterPlayer *local = arena->localPlayer;
        CharacterPlayer *leaver = arena->findCharacter(textOf(leaverID));
        if (local && leaver && local != leaver)
        {
            // The opponent left: the match goes on offline against the computer, and the
            // player waits for the next duel meanwhile.
            handOverToComputer(leaver, arena->isFighting());
            arena->gameID.set("");
            joinDuelQueue();
        }
        else
        {
            gameOver(true);
        }
    }
    else if (result == "abandoned")
    {
        handleAbandoned();
    }
    else
    {
        gameOver(false);
    }
}

void ScenePlayManager::handleAbandoned()
{
    // The server gives up a match that could not start (or go on): the player goes back to
    // the line of that match's mode.
    const bool royale = onlineMode == "BattleRoyale";
    if (arena && arena->gameID.isEmpty())
    {
        // A practice match while queued is not the abandoned one: it goes on, queued again.
        joinDuelQueue();
        return;
    }
    if (arena || state == StateMatch)
    {
        abandonOnlineMatch("the match was abandoned");
    }
    else
    {
        backToIdle();
        openMenu();
    }
    if (royale)
    {
        joinBattleRoyaleQueue();
    }
    else
    {
        joinDuelQueue();
    }
}

void ScenePlayManager::battleRoyaleResult(bool won)
{
    auto *royale = dynamic_cast<SceneGameBattleRoyale *>(arena);
    if (!royale)
    {
        return;
    }
    royale->showResult(won);
    showBattleRoyaleCount();
}

void ScenePlayManager::handleLeaderboards(json_t *update, json_t *entries)
{
    if (!json_is_array(entries) || !leaderboards)
    {
        return;
    }
    leaderboards->addEntries(SceneLeaderboards::boardIndexOf(update), entries);
    if (state == StateResults)
    {
        leaderboards->show();
    }
}

void ScenePlayManager::handleFeed(json_t *lines)
{
    if (!json_is_array(lines) || !background)
    {
        return;
    }
    std::vector<std::pair<std::string, std::string>> received;
    for (size_t i = 0; i < json_array_size(lines); ++i)
    {
        const json_t *line = json_array_get(lines, i);
        if (!json_is_array(line) || json_array_size(line) != 2)
        {
            continue;
        }
        const char *name = json_string_value(json_array_get(line, 0));
        const char *text = json_string_value(json_array_get(line, 1));
        if (name && text)
        {
            received.emplace_back(name, text);
        }
    }
    // After a login the server sends its recent news, oldest first, which ends with what this
    // game showed before the connection broke: skip the longest start of it that repeats the
    // end of the shown lines. Later news is new whatever it says.
    size_t repeated = 0;
    if (feedResync && !received.empty())
    {
        feedResync = false;
        for (size_t overlap = std::min(received.size(), shownFeed.size()); overlap > 0; --overlap)
        {
            if (std::equal(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(overlap),
                           shownFeed.end() - static_cast<std::ptrdiff_t>(overlap)))
            {
                repeated = overlap;
                break;
            }
        }
    }
    for (size_t i = repeated; i < received.size(); ++i)
    {
        background->addFeedMessage(received[i].first.c_str(), received[i].second.c_str());
        shownFeed.push_back(received[i]);
        if (shownFeed.size() > static_cast<size_t>(feedMemory))
        {
            shownFeed.pop_front();
        }
    }
}
