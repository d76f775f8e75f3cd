/*
 * Drives the local player through a practice fight: update() adds up time and, at most every half
 * second while fighting, sends the player's updater a shoot order, preceded by a move order when
 * the target is over 60 away.
 */
#include "PracticeAutopilot.h"

#include "PracticeEngine.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameGeometry.h"
#include "game/SceneGameDeathmatch.h"

namespace
{
constexpr float kOrderInterval = 0.5f;
constexpr float kCloseEnough = 60.0f;
} // namespace

bool PracticeAutopilot::update(float delta)
{
    timer += delta;
    SceneGameDeathmatch *arena = engine->arena;
    if (timer < kOrderInterval || !arena || !arena->isFighting() || !arena->localPlayer)
    {
        return true;
    }
    // Reset before the target check, so without a target the next look comes half a second later.
    timer = 0.0f;
    CharacterPlayer *player = arena->localPlayer;
    CharacterPlayer *target = arena->enemies.first();
    if (!target || !player->updater)
    {
        return true;
    }
    if (groundDistance(player->position, target->position) > kCloseEnough)
    {
        player->updater->gotoLocation(target->position);
    }
    player->updater->shootAt(target);
    return true;
}
