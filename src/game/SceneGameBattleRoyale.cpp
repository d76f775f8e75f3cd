/*
 * Handles hits in a free-for-all, of which only those that involve the local player have any
 * effect here. A hit on the local player updates HUD row 0 and is reported when a person fired it,
 * while a hit by the local player turns row 1 to the victim. A person's health is left to the
 * server; a computer-controlled victim is settled through reportComputerHit.
 */
#include "game/SceneGameBattleRoyale.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameHUDInterface.h"
#include "game/GameServerLink.h"
#include "rendering/CCCameraAppUI.h"

namespace
{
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
            if (hud)
            {
                hud->showPlayer(1, CharacterPlayer::idOf(shooter));
            }
            characterRecharged(shooter);
            if (isPerson(shooter) && gGameServerLink)
            {
                gGameServerLink->sendAttackDamage(CharacterPlayer::idOf(localPlayer),
                                                   CharacterPlayer::idOf(shooter), 1);
            }
        }
        return;
    }
    // Drops hits between other fighters, and hits whose attacker is no character, for which the
    // cast gives null.
    if (!shooter || shooter != localPlayer || !enemies.contains(victim))
    {
        return;
    }
    if (hud)
    {
        hud->showPlayer(1, CharacterPlayer::idOf(victim));
    }
    characterRecharged(victim);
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
        // Both lists let go of the victim before its deletion is requested, so neither keeps a
        // pointer to it. The deleteMe test avoids asking twice.
        characters.remove(victim);
        enemies.remove(victim);
        if (victim->deleteMe == 0)
        {
            victim->deleteLater();
        }
    }
}
