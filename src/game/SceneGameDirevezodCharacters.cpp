// The arena's characters: creating and registering them, their health and HUD rows, placing
// them, and the orders the server relays.
#include "game/SceneGameDirevezod.h"

#include "game/CharacterFactory.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameCollisionFlags.h"
#include "game/GameHUDInterface.h"
#include "game/GameServerLink.h"
#include "game/GameSounds.h"
#include "game/PickupBase.h"
#include "scene/CCCollisionQueries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Far more steps than any arena needs; only guards against a loop without end.
constexpr int kMaxSeparationSteps = 10000;

// Health is stored on the updater, so a null character or one without an updater has none. Callers
// may read updater->health only after this returns true.
bool hasHealth(const CharacterPlayer *character)
{
    return character && character->updater;
}
} // namespace

// A null id is read as the empty one, because strcmp must not be given null. It therefore matches
// a character whose own id is empty.
bool SceneGameDirevezod::sameID(const CCText &id, const char *other)
{
    return std::strcmp(id.cString(), other ? other : "") == 0;
}

// This method itself puts the character in no list. Until addLocalPlayer or addEnemy has
// registered it, findCharacter does not reach it, so orders and health sent by id have no effect
// on it.
CharacterPlayer *SceneGameDirevezod::createCharacter(const char *userID, const char *type)
{
    // The leading :: picks the free factory function; without it the name would resolve to this
    // method.
    CharacterPlayer *character = ::createCharacter(type);
    character->attachToScene(this, userID);
    separate(character);
    character->setUpdater(new CharacterUpdaterPlayer(&pathNetwork));
    return character;
}

// Nothing here keeps the new controller, so the caller must take it over. It draws on the arena's
// own random source, so seeding that source covers the computer players' choices too.
CharacterUpdaterAI *SceneGameDirevezod::createAIController()
{
    return new CharacterUpdaterAI(&pathNetwork, &random);
}

void SceneGameDirevezod::addLocalPlayer(CharacterPlayer *character)
{
    if (!character)
    {
        return;
    }
    character->addIndicators(true);
    if (!characters.contains(character))
    {
        characters.add(character);
    }
    // A character is either the local player or an enemy. One registered as an enemy earlier
    // changes sides here but stays in characters.
    enemies.remove(character);
    localPlayer = character;
    // Must come after localPlayer is set: the relinking returns at once without a local player and
    // uses that player's size.
    reconnectPathNetwork();
}

void SceneGameDirevezod::addEnemy(CharacterPlayer *character)
{
    if (!character)
    {
        return;
    }
    character->addIndicators(false);
    if (!characters.contains(character))
    {
        characters.add(character);
    }
    // Each list is checked on its own, so adding the same character twice leaves one entry in
    // each.
    if (!enemies.contains(character))
    {
        enemies.add(character);
    }
}

// Searches the enemies only, so the local player's id alone removes nothing. Every enemy with the
// id leaves, not just the first.
void SceneGameDirevezod::removeCharacter(const char *userID)
{
    // Matches are collected first, because removing from enemies while walking it by index would
    // shift the next entry into the slot just passed and skip it.
    std::vector<CharacterPlayer *> leaving;
    for (int i = 0; i < enemies.count(); ++i)
    {
        CharacterPlayer *enemy = enemies.get(i);
        if (sameID(enemy->userID, userID))
        {
            leaving.push_back(enemy);
        }
    }
    for (CharacterPlayer *enemy : leaving)
    {
        characters.remove(enemy);
        enemies.remove(enemy);
        // A non-zero deleteMe means deletion is already under way, so it is not requested again.
        if (enemy->deleteMe == 0)
        {
            enemy->deleteLater();
        }
    }
}

void SceneGameDirevezod::characterGone(CharacterPlayer *character)
{
    characters.remove(character);
    enemies.remove(character);
    waveCharacters.remove(character);
    if (localPlayer == character)
    {
        localPlayer = nullptr;
    }
    if (markedTarget == character)
    {
        markedTarget = nullptr;
    }
    // Updaters are handed pointers to other characters, for example by shootAt, so those that
    // remain are told to let go of this one. The list no longer holds the leaving character by
    // now.
    for (int i = 0; i < characters.count(); ++i)
    {
        CharacterPlayer *other = characters.get(i);
        if (other->updater)
        {
            other->updater->forgetCharacter(character);
        }
    }
}

void SceneGameDirevezod::pickupCollected(CharacterPlayer *character, PickupBase *pickup)
{
    // The list test makes a pickup count once: the first collection removes it from pickups, so a
    // second character touching it before it is deleted gets nothing.
    if (!character || !pickup || !pickups.contains(pickup))
    {
        return;
    }
    if (gGameServerLink && character == localPlayer)
    {
        gGameServerLink->sendPickup(CharacterPlayer::idOf(character), pickup->getType(), pickup->getID().cString());
    }
    GameSounds::play(GameSounds::HealthPack, &pickup->position);
    // The refill goes to the full maximum whatever the pickup's type, which is why the HUD rows
    // below are given 1.0 without working out a ratio.
    if (character->updater)
    {
        character->updater->health = character->updater->maxHealth;
    }
    if (hud)
    {
        if (character == localPlayer)
        {
            hud->setHealth(0, 1.0f);
        }
        else if (hudRowOf(character) == 1)
        {
            hud->setHealth(1, 1.0f);
        }
    }
    pickups.remove(pickup);
    if (pickup->deleteMe == 0)
    {
        pickup->deleteLater();
    }
}

int SceneGameDirevezod::hudRowOf(CharacterPlayer *character)
{
    if (!character)
    {
        return -1;
    }
    if (character == localPlayer)
    {
        return 0;
    }
    // The HUD knows its opponent by id, not by pointer, so the ids are compared. Without a HUD an
    // enemy gets -1 while the local player still gets 0, so callers test hud as well as the row.
    if (hud && sameID(character->userID, hud->rowUserID(1)))
    {
        return 1;
    }
    return -1;
}

float SceneGameDirevezod::healthRatio(CharacterPlayer *character) const
{
    // Also keeps a zero maximum out of the division. The result is not clamped: 60 of 80 gives
    // 0.75, but 120 of 100 gives 1.2.
    if (!hasHealth(character) || character->updater->maxHealth <= 0.0f)
    {
        return 0.0f;
    }
    return character->updater->health / character->updater->maxHealth;
}

float SceneGameDirevezod::reportComputerHit(CharacterPlayer *victim)
{
    if (gGameServerLink)
    {
        gGameServerLink->sendAttackDamage("ai", CharacterPlayer::idOf(localPlayer), 1);
    }
    // Reads the health as it stands and subtracts nothing, so the damage must have been applied
    // before this call.
    const float ratio = healthRatio(victim);
    if (hud)
    {
        hud->setHealth(1, ratio);
    }
    return ratio;
}

void SceneGameDirevezod::characterFired(CharacterPlayer *character)
{
    GameSounds::shot(character);
    const int row = hudRowOf(character);
    if (hud && row >= 0)
    {
        hud->setFire(row);
    }
}

void SceneGameDirevezod::characterRecharged(CharacterPlayer *character)
{
    const int row = hudRowOf(character);
    if (hud && row >= 0)
    {
        hud->setCharge(row, character->getTotalCharge());
    }
}

// A hit changes nothing here; a match mode that reacts to hits overrides this.
void SceneGameDirevezod::characterAttacked(CCCollideable *, CharacterPlayer *, float)
{
}

void SceneGameDirevezod::setHealth(const char *userID, float health, bool setMaximum)
{
    CharacterPlayer *character = findCharacter(userID);
    if (!hasHealth(character))
    {
        return;
    }
    // Compared before the new value is stored, so the sound plays only on the step from above zero
    // to zero or below. Repeated messages with zero health stay silent.
    if (character->updater->health > 0.0f && health <= 0.0f)
    {
        GameSounds::knockOut(character);
    }
    character->updater->health = health;
    // The new health becomes the maximum too, so setting 150 this way shows a full row, and a
    // later plain 75 shows 0.5.
    if (setMaximum)
    {
        character->updater->maxHealth = health;
    }
    // Only the row that shows this character: another enemy's health must not appear under
    // the picture of the one row 1 shows.
    const int row = hudRowOf(character);
    if (hud && row >= 0)
    {
        hud->setHealth(row, healthRatio(character));
    }
}

void SceneGameDirevezod::setFireRate(const char *userID, float chargeRate, float bulletTax)
{
    if (CharacterPlayer *character = findCharacter(userID))
    {
        character->setFireRate(chargeRate, bulletTax);
    }
}

bool SceneGameDirevezod::isFighting()
{
    return true;
}

// The local player is tried first, then the enemies in list order, so the first match wins if ids
// repeat. A character that is only in characters is not found.
CharacterPlayer *SceneGameDirevezod::findCharacter(const char *userID)
{
    if (localPlayer && sameID(localPlayer->userID, userID))
    {
        return localPlayer;
    }
    for (int i = 0; i < enemies.count(); ++i)
    {
        CharacterPlayer *enemy = enemies.get(i);
        if (sameID(enemy->userID, userID))
        {
            return enemy;
        }
    }
    return nullptr;
}

void SceneGameDirevezod::placeCharacter(const char *userID, const CCVector3 &position)
{
    if (CharacterPlayer *character = findCharacter(userID))
    {
        character->setPosition(position.x, position.y, position.z);
        // The final place can differ from the one asked for: higher if it was below the floor, or
        // further along +z if it was occupied.
        separate(character);
    }
}

void SceneGameDirevezod::separate(CCCollideable *object)
{
    if (!object)
    {
        return;
    }
    // collisionBounds holds half extents, so a centre at bounds.y rests the box on height 0.
    // Objects already higher are not lowered.
    if (object->position.y < object->collisionBounds.y)
    {
        object->setPositionY(object->collisionBounds.y);
    }
    // With half depth 5 at z 0 and an obstacle spanning z -10 to 10 in its way, the boxes at z 0
    // and 10 overlap it and the one at 20 is free, so two steps are taken.
    for (int step = 0; step < kMaxSeparationSteps; ++step)
    {
        const CCVector3 &p = object->position;
        const CCVector3 &b = object->collisionBounds;
        const CCVector3 min{p.x - b.x, p.y - b.y, p.z - b.z};
        const CCVector3 max{p.x + b.x, p.y + b.y, p.z + b.z};
        if (!findCollideableInBox(min, max, object, CCCollisionStatic | GameCollisionCharacter))
        {
            return;
        }
        object->translate(0.0f, 0.0f, separationStep);
    }
}

void SceneGameDirevezod::gotoLocation(const char *userID, const CCVector3 &location)
{
    CharacterPlayer *character = findCharacter(userID);
    if (character && character->updater)
    {
        character->updater->gotoLocation(location);
    }
}

void SceneGameDirevezod::shoot(const char *shooterID, const char *targetID)
{
    // The local client issues its own player's shots.
    if (localPlayer && sameID(localPlayer->userID, shooterID))
    {
        return;
    }
    // The target may be the local player, since findCharacter covers that one too.
    CharacterPlayer *shooter = findCharacter(shooterID);
    CharacterPlayer *target = findCharacter(targetID);
    if (shooter && target && shooter->updater)
    {
        shooter->updater->shootAt(target);
    }
}

namespace
{
// The larger half extent stands for both axes, so a box of 4 by 7 counts as 7.
float halfWidthOf(const CharacterPlayer *character)
{
    return std::max(character->collisionBounds.x, character->collisionBounds.z);
}
} // namespace

bool SceneGameDirevezod::closeToCharacterAt(const CharacterPlayer *walker, const CCVector3 &goal) const
{
    if (!walker)
    {
        return false;
    }
    for (int i = 0; i < characters.count(); ++i)
    {
        const CharacterPlayer *other = characters.get(i);
        if (other == walker || other->deleteMe > 0)
        {
            continue;
        }
        // Centres this far apart on either axis leave the gap between the two boxes (a little
        // less where the limit cuts the reach).
        const float reach = std::min(keepApartReachLimit, halfWidthOf(walker) + halfWidthOf(other) + keepApartGap);
        const CCVector3 &at = other->position;
        // The larger axis distance makes the reach a square. Half widths of 8 and 8 give 28; 12
        // and 12 give 36, cut to 33, which is about 46.7 on the diagonal. Both walker and goal
        // must be inside, so merely walking past someone does not count as arriving.
        const bool goalNear = std::max(std::fabs(goal.x - at.x), std::fabs(goal.z - at.z)) < reach;
        const bool walkerNear = std::max(std::fabs(walker->position.x - at.x), std::fabs(walker->position.z - at.z)) <
                                reach;
        if (goalNear && walkerNear)
        {
            return true;
        }
    }
    return false;
}

void SceneGameDirevezod::pushCharactersApart()
{
    for (int i = 0; i < characters.count(); ++i)
    {
        CharacterPlayer *a = characters.get(i);
        for (int j = i + 1; j < characters.count(); ++j)
        {
            CharacterPlayer *b = characters.get(j);
            if (a->deleteMe > 0 || b->deleteMe > 0)
            {
                continue;
            }
            // Half the gap only, so a walker that stopped at its reach is normally left alone:
            // with half widths of 8, walks stop below 28 and pushing starts below 22.
            const float reach = halfWidthOf(a) + halfWidthOf(b) + keepApartGap * 0.5f;
            float dx = b->position.x - a->position.x;
            float dz = b->position.z - a->position.z;
            if (std::max(std::fabs(dx), std::fabs(dz)) >= reach)
            {
                continue;
            }
            // Two centres on the same spot give no direction and would divide by almost zero, so b
            // is sent towards +z and a towards -z.
            if (dx * dx + dz * dz < 1e-6f)
            {
                dz = 1.0f;
            }
            const float length = std::sqrt(dx * dx + dz * dz);
            dx /= length;
            dz /= length;
            // A steady drift through the pushes, which the movement checks against walls and
            // obstacles like any other push.
            for (auto [character, sign] : {std::pair<CharacterPlayer *, float>{a, -1.0f}, {b, 1.0f}})
            {
                CCVector3 &push = character->additionalVelocity;
                const float along = push.x * dx * sign + push.z * dz * sign;
                // Tops the speed away from the other up to 30 instead of adding to it each call:
                // 12 gains 18, -10 gains 40, and 30 or more is left as it is. Sideways motion is
                // untouched.
                if (along < keepApartSpeed)
                {
                    push.x += dx * sign * (keepApartSpeed - along);
                    push.z += dz * sign * (keepApartSpeed - along);
                }
            }
        }
    }
}
