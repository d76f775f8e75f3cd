#include "game/SceneGameBattleRoyale.h"

#include "engine/CCFrameTime.h"
#include "game/CameraFraming.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameHUDInterface.h"
#include "game/GameServerLink.h"
#include "rendering/CCCameraAppUI.h"

#include <algorithm>

namespace
{
// The view's top rows look out over the floor's far edge: from this row down it shows the floor
// wherever the arena is large enough.
constexpr float kFloorFromRow = 0.15f;

bool isPerson(const CharacterPlayer *character)
{
    // A character without an updater counts as a person, so its death is never decided here.
    return !character->updater || !character->updater->isAI();
}
} // namespace

SceneGameBattleRoyale::SceneGameBattleRoyale(const char *gameID, float arenaSize)
    : SceneGameDirevezod(gameID, "BattleRoyale", arenaSize)
{
}

void SceneGameBattleRoyale::setup()
{
    SceneGameDirevezod::setup();
    // Comes after the base setup, which assigns the default distance and would overwrite this one.
    camera->targetOffset.z = battleCameraDistance;
    camera->setOffset(camera->targetOffset);
}

bool SceneGameBattleRoyale::updateScene(const CCFrameTime *time)
{
    if (!over && matchTimer > 0.0f && time)
    {
        // Counts down only: the server ends the match when the time is up. It follows the
        // server's clock, so a slow frame (whose game step is cut short) counts in full.
        matchTimer = std::max(0.0f, matchTimer - time->realDelta);
        if (hud)
        {
            hud->setTimer(matchTimer);
        }
    }
    return SceneGameDirevezod::updateScene(time);
}

bool SceneGameBattleRoyale::updateCamera(const CCFrameTime *time)
{
    followLocalPlayer();
    if (camera)
    {
        // Seen from this far the view reaches well past the walls: near one it would show
        // mostly the dark beyond the floor. Hold the camera back so it shows the arena.
        CameraFraming framing;
        framing.tilt = camera->rotation.x;
        framing.yaw = camera->rotation.y;
        framing.fov = camera->fov;
        framing.aspect = camera->frustumAspect;
        camera->targetLookAt = framing.holdOverFloor(camera->targetLookAt, camera->targetOffset.z, arenaSize * 0.5f,
                                                     kFloorFromRow);
    }
    return stepCamera(time->delta);
}

void SceneGameBattleRoyale::setMatchTimer(float seconds)
{
    matchTimer = seconds;
    if (hud)
    {
        hud->setTimer(seconds);
    }
}

void SceneGameBattleRoyale::showResult(bool won)
{
    if (over)
    {
        return;
    }
    over = true;
    if (hud)
    {
        if (won)
        {
            hud->win();
        }
        else
        {
            hud->lose();
        }
        hud->showNotice(won ? "you won: back shows the results" : "you are out: back shows the results");
    }
    if (won)
    {
        while (enemies.count() > 0)
        {
            removeFighter(enemies.get(enemies.count() - 1));
        }
    }
    else if (localPlayer)
    {
        if (hud)
        {
            hud->hidePlayer(0);
            hud->hidePlayer(1);
        }
        removeFighter(localPlayer);
    }
}

void SceneGameBattleRoyale::removeFighter(CharacterPlayer *character)
{
    if (!character || !characters.contains(character))
    {
        return;
    }
    if (hud && hudRowOf(character) == 1)
    {
        hud->hidePlayer(1);
    }
    characters.remove(character);
    enemies.remove(character);
    // Deactivating it drops every other reference (the local player's included).
    if (character->deleteMe == 0)
    {
        character->deleteLater();
    }
}

void SceneGameBattleRoyale::showOpponent(CharacterPlayer *enemy)
{
    if (!hud)
    {
        return;
    }
    const bool newOpponent = hudRowOf(enemy) != 1 || !hud->rows[1].shown;
    hud->showPlayer(1, CharacterPlayer::idOf(enemy));
    if (newOpponent)
    {
        // The row's bar still shows the last opponent's health.
        hud->setHealth(1, healthRatio(enemy));
    }
    characterRecharged(enemy);
}

void SceneGameBattleRoyale::addLocalPlayer(CharacterPlayer *character)
{
    SceneGameDirevezod::addLocalPlayer(character);
    if (character && hud)
    {
        hud->showPlayer(0, CharacterPlayer::idOf(character));
        characterRecharged(character);
    }
}

void SceneGameBattleRoyale::characterAttacked(CCCollideable *attacker, CharacterPlayer *victim, float)
{
    if (gameID.isEmpty() || !victim)
    {
        return;
    }
    CharacterPlayer *shooter = dynamic_cast<CharacterPlayer *>(attacker);
    if (victim == localPlayer)
    {
        if (hud)
        {
            hud->setHealth(0, healthRatio(victim));
        }
        if (shooter && enemies.contains(shooter))
        {
            // Row 1 follows whoever the player is fighting.
            showOpponent(shooter);
            if (isPerson(shooter) && gGameServerLink)
            {
                gGameServerLink->sendAttackDamage(CharacterPlayer::idOf(localPlayer), CharacterPlayer::idOf(shooter),
                                                  1);
            }
        }
        return;
    }
    if (!shooter || shooter != localPlayer || !enemies.contains(victim))
    {
        return;
    }
    showOpponent(victim);
    if (isPerson(victim))
    {
        // A person's health comes from the server.
        if (hud)
        {
            hud->setHealth(1, -1.0f);
        }
        return;
    }
    // A computer player (one who left) dies here.
    const float ratio = reportComputerHit(victim);
    if (ratio <= 0.0f)
    {
        if (hud)
        {
            hud->hidePlayer(1);
        }
        characters.remove(victim);
        enemies.remove(victim);
        if (victim->deleteMe == 0)
        {
            victim->deleteLater();
        }
    }
}
