#include "game/SceneGameBattleRoyale.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameHUDInterface.h"
#include "game/GameServerLink.h"
#include "rendering/CCCameraAppUI.h"

namespace
{
const char *idOf(const CharacterPlayer *character)
{
    return character && character->userID.buffer ? character->userID.buffer : "";
}

bool isPerson(const CharacterPlayer *character)
{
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
    camera->targetOffset.z = battleCameraDistance;
    camera->setOffset(camera->targetOffset);
}

void SceneGameBattleRoyale::addLocalPlayer(CharacterPlayer *character)
{
    SceneGameDirevezod::addLocalPlayer(character);
    if (character && hud)
    {
        hud->showPlayer(0, idOf(character));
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
                hud->showPlayer(1, idOf(shooter));
            }
            characterRecharged(shooter);
            if (isPerson(shooter) && gGameServerLink)
            {
                gGameServerLink->sendAttackDamage(idOf(localPlayer), idOf(shooter), 1);
            }
        }
        return;
    }
    if (!shooter || shooter != localPlayer || !enemies.contains(victim))
    {
        return;
    }
    if (hud)
    {
        hud->showPlayer(1, idOf(victim));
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
    if (gGameServerLink)
    {
        gGameServerLink->sendAttackDamage("ai", idOf(localPlayer), 1);
    }
    const float ratio = healthRatio(victim);
    if (hud)
    {
        hud->setHealth(1, ratio);
    }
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
