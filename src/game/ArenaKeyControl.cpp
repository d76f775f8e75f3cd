/*
 * Turns each frame's held keys, key presses and right click into walking and shooting orders for
 * the arena. update collects the input and shows or hides the players list first, then walks and
 * shoots only in a fight with a local player and a camera. Walking steers the local player every
 * frame, while sendLocation reports it to the server at a limited rate, timed by sinceSent and
 * changePending. Both ways of shooting end in the arena's tapShoot.
 */
#include "game/ArenaKeyControl.h"

#include "engine/CCEngine.h"
#include "engine/CCKeyboard.h"
#include "engine/CCScalarHelpers.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameCollisionFlags.h"
#include "game/GameGeometry.h"
#include "game/GameServerLink.h"
#include "game/SceneGameDirevezod.h"
#include "game/ScenePlayersList.h"
#include "rendering/CCCameraAppUI.h"
#include "scene/CCCollisionQueries.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

CCVector3 subtract(const CCVector3 &a, const CCVector3 &b)
{
    return CCVector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

float dot(const CCVector3 &a, const CCVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

CCVector3 unit(const CCVector3 &v)
{
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? CCVector3{v.x / length, v.y / length, v.z / length} : CCVector3{};
}

CCVector3 cross(const CCVector3 &a, const CCVector3 &b)
{
    return CCVector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool alive(const CharacterPlayer *character)
{
    return character && character->deleteMe == 0 && character->updater && character->updater->health > 0.0f;
}
} // namespace

ArenaKeyControl::ArenaKeyControl(SceneGameDirevezod &arena) : arena(arena)
{
}

// Opposite keys cancel out, and the last unit call keeps a diagonal as long as a straight walk. A
// camera looking along (0, 0, -1) has screenRight (1, 0, 0), so up and right together give about
// (0.71, 0, -0.71).
CCVector3 ArenaKeyControl::walkDirection(bool up, bool down, bool left, bool right, const CCCameraBase &camera)
{
    const float forwardAmount = (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
    const float rightAmount = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    CCVector3 forward = subtract(camera.lookAt, camera.position);
    forward.y = 0.0f;
    forward = unit(forward);
    if (forward.x == 0.0f && forward.z == 0.0f)
    {
        forward = CCVector3{0.0f, 0.0f, -1.0f}; // straight down: the unturned view
    }
    const CCVector3 screenRight{-forward.z, 0.0f, forward.x};
    return unit(CCVector3{forward.x * forwardAmount + screenRight.x * rightAmount, 0.0f,
                          forward.z * forwardAmount + screenRight.z * rightAmount});
}

bool ArenaKeyControl::inView(const CCVector3 &point, const CCCameraBase &camera)
{
    const CCVector3 forward = unit(subtract(camera.lookAt, camera.position));
    const CCVector3 right = unit(cross(forward, CCVector3{0.0f, 1.0f, 0.0f}));
    const CCVector3 up = cross(right, forward);
    const CCVector3 d = subtract(point, camera.position);
    const float depth = dot(d, forward);
    if (depth <= 0.0f)
    {
        return false;
    }
    // fov is the full vertical angle in degrees. At 90 and a depth of 10 the view reaches 10 up
    // and, with an aspect of 1.5, 15 across: a point 12 to the right is in, one 12 up is not.
    const float halfHeight = std::tan(camera.fov * 0.5f * kPi / 180.0f) * depth;
    const float halfWidth = halfHeight * camera.frustumAspect;
    return std::fabs(dot(d, right)) <= halfWidth && std::fabs(dot(d, up)) <= halfHeight;
}

CharacterPlayer *ArenaKeyControl::nearestEnemyInView() const
{
    if (!arena.localPlayer || !arena.camera)
    {
        return nullptr;
    }
    CharacterPlayer *nearest = nullptr;
    float nearestDistance = 0.0f;
    for (int i = 0; i < arena.enemies.count(); ++i)
    {
        CharacterPlayer *enemy = arena.enemies.get(i);
        if (!alive(enemy) || !inView(enemy->position, *arena.camera))
        {
            continue;
        }
        const float distance = groundDistance(arena.localPlayer->position, enemy->position);
        if (!nearest || distance < nearestDistance)
        {
            nearest = enemy;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void ArenaKeyControl::update(float delta)
{
    sinceSent += delta;
    float x = 0.0f;
    float y = 0.0f;
    // Taken before the fight check, so that input from outside a fight is not left over for the
    // first frame of the next one.
    const bool clicked = gKeyboard.takeRightClick(x, y);
    const int firePresses = gKeyboard.takePresses(CCKeyboard::KeyFire);
    showPlayers(gKeyboard.isHeld(CCKeyboard::KeyPlayers));
    if (!arena.localPlayer || !arena.localPlayer->updater || !arena.camera || !arena.isFighting())
    {
        if (walking)
        {
            stop();
        }
        return;
    }
    walk(delta);

    fireTimer -= delta;
    // A fresh press shoots at once whatever the timer says; holding the key shoots when it runs
    // out. The timer restarts even when no target is in view.
    if (firePresses > 0 || (gKeyboard.isHeld(CCKeyboard::KeyFire) && fireTimer <= 0.0f))
    {
        fireTimer = refireSeconds;
        if (CharacterPlayer *target = nearestEnemyInView())
        {
            arena.tapShoot(target);
        }
    }
    if (clicked)
    {
        shootUnder(x, y);
    }
}

void ArenaKeyControl::walk(float delta)
{
    const bool up = gKeyboard.isHeld(CCKeyboard::KeyUp);
    const bool down = gKeyboard.isHeld(CCKeyboard::KeyDown);
    const bool left = gKeyboard.isHeld(CCKeyboard::KeyLeft);
    const bool right = gKeyboard.isHeld(CCKeyboard::KeyRight);
    const CCVector3 direction = walkDirection(up, down, left, right, *arena.camera);
    if (direction.x == 0.0f && direction.z == 0.0f)
    {
        if (walking)
        {
            stop();
        }
        return;
    }
    const int keys = (up ? 1 : 0) | (down ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0);
    // Only the keys are compared, so when the camera alone turns the walk, the new direction waits
    // for the resendSeconds order.
    if (!walking || keys != walkKeys)
    {
        changePending = true;
        walkKeys = keys;
    }
    walking = true;
    arena.pendingMove.reset(); // a held key overrides a tap still waiting

    // The goal is measured from the present position each frame, so it keeps moving ahead of the
    // player. Each axis is clamped alone: with halfWidth 100, walking right from x 80 aims at 100
    // instead of 120, and a diagonal walk carries on along the edge.
    const CCVector3 &p = arena.localPlayer->position;
    const CCVector3 goal{clampFloat(p.x + direction.x * walkLookAhead, -arena.halfWidth, arena.halfWidth), p.y,
                         clampFloat(p.z + direction.z * walkLookAhead, -arena.halfDepth, arena.halfDepth)};
    arena.localPlayer->updater->moveTo(goal);

    // A change 0.04 s after the last order stays pending until 0.1 s have passed, then goes out
    // with that frame's goal.
    if ((changePending && sinceSent >= changeGapSeconds) || sinceSent >= resendSeconds)
    {
        sendLocation(goal);
    }
}

void ArenaKeyControl::stop()
{
    walking = false;
    walkKeys = 0;
    changePending = false;
    // This order does not wait for changeGapSeconds, as no later frame would send it once walking
    // is false.
    if (arena.localPlayer && arena.localPlayer->updater)
    {
        arena.localPlayer->updater->stopMoving();
        // The others see the player stop where it stands.
        sendLocation(arena.localPlayer->position);
    }
}

void ArenaKeyControl::sendLocation(const CCVector3 &location)
{
    sinceSent = 0.0f;
    changePending = false;
    if (gGameServerLink && arena.halfWidth > 0.0f && arena.halfDepth > 0.0f)
    {
        // The server gets fractions of the arena's half size: x 50 with halfWidth 200 goes out as
        // 0.25.
        gGameServerLink->sendGotoLocation(CCVector3{location.x / arena.halfWidth, 0.0f, location.z / arena.halfDepth});
    }
}

void ArenaKeyControl::shootUnder(float x, float y)
{
    if (!arena.camera->project3D(x, y))
    {
        return;
    }
    const CCVector3 start = arena.camera->rayStart;
    const CCVector3 end = arena.camera->rayEnd;
    CCCollideable *hit = lineCollisionCheck(start, end, nullptr, nullptr, false, GameCollisionCharacter);
    // A hit on the local player leaves target null but hit set, which also skips the search below,
    // so a click on oneself shoots nothing.
    CharacterPlayer *target = hit != arena.localPlayer ? dynamic_cast<CharacterPlayer *>(hit) : nullptr;
    // The ray meets the ground, y 0, at -start.y / dy: from 50 down to -50 that is 0.5. A negative
    // value puts the ground behind the ray's start, and nothing is searched.
    const float dy = end.y - start.y;
    if (!target && !hit && dy != 0.0f && -start.y / dy >= 0.0f)
    {
        // Just beside a character still means it, as with a tap.
        const float t = -start.y / dy;
        const CCVector3 ground{start.x + (end.x - start.x) * t, 0.0f, start.z + (end.z - start.z) * t};
        const float reach = 2.0f * arena.localPlayer->collisionSize.width;
        target = dynamic_cast<CharacterPlayer *>(findCollideableInBox(
            CCVector3{ground.x - reach, -reach, ground.z - reach}, CCVector3{ground.x + reach, reach, ground.z + reach},
            arena.localPlayer, GameCollisionCharacter));
    }
    if (target && arena.enemies.contains(target))
    {
        arena.tapShoot(target);
    }
}

void ArenaKeyControl::showPlayers(bool show)
{
    if (show && !playersList && gEngine && gEngine->renderer)
    {
        playersList = new ScenePlayersList(&arena);
        gEngine->addScene(playersList); // last: drawn over the arena and its HUD
    }
    if (playersList && playersList->isShown() != show)
    {
        playersList->setShown(show);
    }
}

// Clearing the pointer lets showPlayers make a new list at the next use; a call for some other
// list leaves the current one alone.
void ArenaKeyControl::playersListGone(const ScenePlayersList *list)
{
    if (playersList == list)
    {
        playersList = nullptr;
    }
}
