// The arena's touch handling: a tap shoots the character under or near it, or walks there;
// a drag turns the camera.
#include "game/SceneGameDirevezod.h"

#include "engine/CCScalarHelpers.h"
#include "engine/CCScreenTouch.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/CollideableIndicator.h"
#include "game/GameCollisionFlags.h"
#include "game/GameServerLink.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCMathTypes.h"
#include "scene/CCCollisionQueries.h"

#include <algorithm>
#include <utility>

// Turns touches into camera turns and orders for the local player, and refuses them while there is
// none. The interface tiles get each move and release first, and only what they leave reaches the
// arena. A release that ends no drag becomes a pick ray, which tapRay resolves to a character or a
// floor point. Shots are ordered at once, while a walk is only stored in pendingMove.
bool SceneGameDirevezod::touchAllowed(CCScreenTouch &touch)
{
    return localPlayer && CCSceneAppUI::touchAllowed(touch);
}

bool SceneGameDirevezod::handleTwoTouches(CCScreenTouch &, CCScreenTouch &)
{
    return false;
}

bool SceneGameDirevezod::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

bool SceneGameDirevezod::touchMoving(CCScreenTouch &touch, const float delta[2])
{
    // A result of 2 means the tiles took the touch, so the camera must not turn as well.
    if (handleTilesTouch(touch, verticalDrag ? CCTouchMovingVertical : CCTouchMovingHorizontal) == 2)
    {
        return true;
    }
    return touchCameraRotating(delta[0], delta[1]);
}

bool SceneGameDirevezod::touchCameraRotating(float x, float)
{
    if (!camera)
    {
        return false;
    }
    // Only sideways movement counts: an x of 0.5 turns the camera by -45.
    camera->rotateY(-90.0f * x);
    return true;
}

bool SceneGameDirevezod::touchReleased(CCScreenTouch &touch, CCTouchAction action)
{
    if (handleTilesTouch(touch, action) == 2)
    {
        return true;
    }
    // The end of a drag is not a tap; without this test, turning the camera would also send the
    // player walking.
    if (action != CCTouchReleased || dragging || !camera)
    {
        return false;
    }
    if (camera->project3D(touch.position.x, touch.position.y))
    {
        tapRay(camera->rayStart, camera->rayEnd);
    }
    return true;
}

void SceneGameDirevezod::tapRay(const CCVector3 &rayStart, const CCVector3 &rayEnd)
{
    if (!localPlayer)
    {
        return;
    }
    CCVector3 hitPoint;
    CCCollideable *hit = lineCollisionCheck(rayStart, rayEnd, nullptr, &hitPoint, false, GameCollisionCharacter);
    if (hit == localPlayer)
    {
        // Seen from above, the player stands in front of whoever is just behind it: a tap on the
        // player that goes on into an enemy is meant for that enemy (a walk to the spot the
        // player already stands on would do nothing anyway).
        CCVector3 behindPoint;
        CCCollideable *behind = lineCollisionCheck(rayStart, rayEnd, localPlayer, &behindPoint, false,
                                                   GameCollisionCharacter);
        if (behind)
        {
            hit = behind;
        }
    }
    if (hit && hit != localPlayer)
    {
        if (CharacterPlayer *target = dynamic_cast<CharacterPlayer *>(hit))
        {
            tapShoot(target);
            return;
        }
    }

    // Where the ray meets the floor.
    const float dy = rayEnd.y - rayStart.y;
    if (dy == 0.0f)
    {
        return;
    }
    const float t = -rayStart.y / dy;
    if (t < 0.0f)
    {
        return;
    }
    const CCVector3 ground{rayStart.x + (rayEnd.x - rayStart.x) * t, 0.0f, rayStart.z + (rayEnd.z - rayStart.z) * t};

    if (!hit)
    {
        if (CharacterPlayer *near = nearMiss(rayStart, rayEnd))
        {
            tapShoot(near);
            return;
        }
    }
    tapGround(ground);
}

namespace
{
constexpr int nearMissSteps = 12; // halvings of the growth: a thousandth of the margin

// Where the segment from start to end enters the box, as a fraction of the way; -1 when it
// misses it.
float segmentEntersBox(const CCVector3 &start, const CCVector3 &end, const CCVector3 &low, const CCVector3 &high)
{
    float enter = 0.0f;
    float leave = 1.0f;
    const float from[3] = {start.x, start.y, start.z};
    const float to[3] = {end.x, end.y, end.z};
    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = to[axis] - from[axis];
        if (d == 0.0f)
        {
            if (from[axis] < lows[axis] || from[axis] > highs[axis])
            {
                return -1.0f;
            }
            continue;
        }
        float t0 = (lows[axis] - from[axis]) / d;
        float t1 = (highs[axis] - from[axis]) / d;
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
        {
            return -1.0f;
        }
    }
    return enter;
}
} // namespace

CharacterPlayer *SceneGameDirevezod::nearMiss(const CCVector3 &rayStart, const CCVector3 &rayEnd)
{
    // The character whose box the ray passes nearest, measured by how much the box must grow
    // to meet it, when that is at most half its width. The local player takes part: a tap
    // nearer the player than any enemy (stepping away from an enemy beside it) stays a walk.
    CharacterPlayer *nearest = nullptr;
    float nearestGrowth = 0.0f;
    for (int i = 0; i < characters.count(); ++i)
    {
        CharacterPlayer *character = characters.get(i);
        if (character->deleteMe > 0)
        {
            continue;
        }
        character->refreshAABB(false);
        const float reach = std::max(character->collisionBounds.x, character->collisionBounds.z);
        auto meets = [&](float growth) {
            const CCVector3 grow{growth, growth, growth};
            return segmentEntersBox(rayStart, rayEnd, character->aabbMin - grow, character->aabbMax + grow) >= 0.0f;
        };
        if (!meets(reach))
        {
            continue;
        }
        float low = 0.0f;
        float high = reach;
        for (int step = 0; step < nearMissSteps; ++step)
        {
            const float middle = (low + high) * 0.5f;
            (meets(middle) ? high : low) = middle;
        }
        if (!nearest || high < nearestGrowth || (high == nearestGrowth && character == localPlayer))
        {
            nearest = character;
            nearestGrowth = high;
        }
    }
    return nearest == localPlayer ? nullptr : nearest;
}

void SceneGameDirevezod::tapShoot(CharacterPlayer *target)
{
    if (localPlayer && localPlayer->updater)
    {
        localPlayer->updater->shootAt(target);
        markTarget(target);
    }
    if (enemies.contains(target) && gGameServerLink)
    {
        gGameServerLink->sendShootAt(CharacterPlayer::idOf(target));
    }
}

void SceneGameDirevezod::tapGround(const CCVector3 &point)
{
    // A tap outside the playable area walks to its edge: with halfWidth 80, an x of 130 becomes
    // 80.
    const CCVector3 clamped{clampFloat(point.x, -halfWidth, halfWidth), 0.0f,
                            clampFloat(point.z, -halfDepth, halfDepth)};
    // Replaces a move still waiting, so only the latest tap counts.
    pendingMove = std::make_unique<CCVector3>(clamped);
    if (tapMarker)
    {
        tapMarker->setPosition(clamped.x, tapMarkerHeight, clamped.z);
        tapMarker->setAlpha(1.0f);
    }
}
