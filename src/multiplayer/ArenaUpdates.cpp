#include "multiplayer/ArenaUpdates.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/GameHUDInterface.h"
#include "game/PickupBase.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "multiplayer/FlowConnection.h"
#include "multiplayer/FlowTrace.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ScenePlayManager.h"
#include "multiplayer/ServerJSON.h"
#include "multiplayer/ServerLocation.h"

#include <jansson.h>

#include <algorithm>

namespace
{
constexpr int takeoverWaypoints = 50;
constexpr float takeoverSpeed = 0.75f;

CCVector3 locationOf(const json_t *update, const SceneGameDirevezod &arena)
{
    CCText text("");
    ServerJSON::keyAsText(update, "location", text);
    return parseServerLocation(text.buffer, arena.halfWidth, arena.halfDepth);
}

} // namespace

ArenaUpdates::ArenaUpdates(ScenePlayManager &flow) : flow(flow)
{
}

void ArenaUpdates::gotoLocation(SceneGameDirevezod &arena, const json_t *update, const char *id)
{
    arena.gotoLocation(id, locationOf(update, arena));
}

void ArenaUpdates::shootAt(SceneGameDirevezod &arena, const json_t *update, const char *id)
{
    // The local player's own shots were fired when they were tapped.
    if (FlowConnection::isLoginID(id))
    {
        return;
    }
    CCText target("");
    ServerJSON::keyAsText(update, "target", target);
    arena.shoot(id, target.cString());
}

void ArenaUpdates::setHealth(SceneGameDirevezod &arena, const json_t *update, const char *id)
{
    const float health = ServerJSON::keyAsNumber(update, "health");
    FlowTrace::recordHealth(id, health);
    arena.setHealth(id, health, false);
    auto *royale = dynamic_cast<SceneGameBattleRoyale *>(&arena);
    CharacterPlayer *character = royale && health <= 0.0f ? arena.findCharacter(id) : nullptr;
    if (character && character != arena.localPlayer)
    {
        // Out. The knock-out that decides the match comes with no removal, as the server ends
        // the match instead, and the players already out hear nothing else of it.
        royale->removeFighter(character);
        flow.showBattleRoyaleCount();
    }
}

void ArenaUpdates::spawnStaticObject(SceneGameDirevezod &arena, const json_t *update, const char *id)
{
    CCText obj("");
    CCText tex("");
    ServerJSON::keyAsText(update, "obj", obj);
    ServerJSON::keyAsText(update, "tex", tex);
    const CCVector3 location = locationOf(update, arena);
    // No obstacle is wider than the arena; a width beyond it would overflow the path network's
    // grid arithmetic.
    const float width = std::min(ServerJSON::keyAsNumber(update, "width"),
                                 2.0f * std::max(arena.halfWidth, arena.halfDepth));
    arena.spawnStaticObject(id, obj.cString(), tex.cString(), width, location.x, location.z);
}

void ArenaUpdates::removeStaticObject(SceneGameDirevezod &arena, const json_t *, const char *id)
{
    arena.removeStaticObject(id);
}

void ArenaUpdates::spawnPickup(SceneGameDirevezod &arena, const json_t *update, const char *id)
{
    CCText type("");
    ServerJSON::keyAsText(update, "type", type);
    const CCVector3 location = locationOf(update, arena);
    // Every pickup looks like a health pack whatever its type.
    if (PickupBase *pickup = arena.spawnPickup("healthpack", type.cString(), id))
    {
        pickup->setPosition(location.x, pickup->position.y, location.z);
        arena.separate(pickup);
    }
}

void ArenaUpdates::removePickup(SceneGameDirevezod &arena, const json_t *, const char *id)
{
    arena.removePickup(id);
}

void ArenaUpdates::addPlayer(SceneGameDirevezod &arena, const json_t *update, const char *id)
{
    if (!arena.findCharacter(id))
    {
        CCText type("");
        ServerJSON::keyAsText(update, "playerType", type);
        CharacterPlayer *character = arena.createCharacter(id, type.cString());
        if (FlowConnection::isLoginID(id))
        {
            arena.addLocalPlayer(character);
        }
        else
        {
            arena.addEnemy(character);
        }
    }
    arena.setHealth(id, ServerJSON::keyAsNumber(update, "health"), true);
    arena.placeCharacter(id, locationOf(update, arena));
    const float rate = ServerJSON::keyAsNumber(update, "fireChargeRate");
    const float tax = ServerJSON::keyAsNumber(update, "bulletTax");
    if (rate > 0.0f && tax > 0.0f)
    {
        arena.setFireRate(id, rate, tax);
    }
    startMatchParts(arena, update);
}

void ArenaUpdates::startMatchParts(SceneGameDirevezod &arena, const json_t *update)
{
    if (auto *duel = dynamic_cast<SceneGameDeathmatch *>(&arena))
    {
        // The introduction starts once, when the second fighter arrives: a later update of a
        // known player must not stage it again over the fight or a result.
        if (duel->characters.count() > 1 && duel->phase == SceneGameDeathmatch::PhaseWaiting)
        {
            flow.setStatus("");
            duel->startIntroduction();
            duel->setMatchTimer(static_cast<float>(ServerJSON::keyAsInteger(update, "timer")));
        }
    }
    else if (auto *royale = dynamic_cast<SceneGameBattleRoyale *>(&arena))
    {
        const int timer = ServerJSON::keyAsInteger(update, "timer");
        if (timer > 0 && !royale->over)
        {
            royale->setMatchTimer(static_cast<float>(timer));
        }
        flow.showBattleRoyaleCount();
    }
}

void ArenaUpdates::removePlayer(SceneGameDirevezod &arena, const json_t *, const char *id)
{
    auto *royale = dynamic_cast<SceneGameBattleRoyale *>(&arena);
    if (CharacterPlayer *character = arena.findCharacter(id))
    {
        if (royale)
        {
            // Whoever leaves a battle royale is out of it: gone from the arena and the HUD.
            royale->removeFighter(character);
        }
        else if (arena.characters.count() > 2)
        {
            arena.removeCharacter(id);
        }
        else
        {
            // A duel goes on against the computer.
            handOverToComputer(arena, character, true);
        }
    }
    if (royale)
    {
        flow.showBattleRoyaleCount();
    }
}

void ArenaUpdates::handOverToComputer(SceneGameDirevezod &arena, CharacterPlayer *character, bool active)
{
    if (!character)
    {
        return;
    }
    GameHUDInterface *hud = arena.hud;
    const bool shownOnHUD = hud && character != arena.localPlayer && arena.hudRowOf(character) == 1;
    character->userID.set(computerPlayerID);
    if (shownOnHUD)
    {
        // The HUD finds its opponent row by id: follow the new name.
        hud->showPlayer(1, computerPlayerID);
    }
    CharacterUpdaterAI *ai = arena.createAIController();
    character->setUpdater(ai);
    ai->active = active;
    ai->addWaypointsAround(arena.halfWidth * arena.halfWidth, takeoverWaypoints);
    ai->setWaypointMode(CharacterUpdaterAI::WaypointsRoam);
    ai->speedFactor = takeoverSpeed;
    CharacterPlayer *local = gMultiplayerManager ? arena.findCharacter(FlowConnection::loginID()) : nullptr;
    // A computer player never hunts itself.
    ai->enemy = local != character ? local : nullptr;
}
