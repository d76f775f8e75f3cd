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
#include "scene/CCCollisionQueries.h"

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
    // A hit on the local player is no target. It falls through to the floor point and, as hit is
    // set, skips the nearby search, so the tap becomes a walk.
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
    // A level ray never meets the floor, and the division below would fail.
    if (dy == 0.0f)
    {
        return;
    }
    // Solves for height 0 along the ray: from 40 down to -10, t is 40 / 50 = 0.8. A negative t
    // puts the floor behind the start; a t above 1 is accepted, so the ray may end above the
    // floor.
    const float t = -rayStart.y / dy;
    if (t < 0.0f)
    {
        return;
    }
    const CCVector3 ground{rayStart.x + (rayEnd.x - rayStart.x) * t, 0.0f, rayStart.z + (rayEnd.z - rayStart.z) * t};

    if (!hit)
    {
        // A tap that just misses a character still means it: look around the ground point.
        const float reach = 2.0f * localPlayer->collisionSize.width;
        const CCVector3 min{ground.x - reach, ground.y - reach, ground.z - reach};
        const CCVector3 max{ground.x + reach, ground.y + reach, ground.z + reach};
        // The local player is left out of the search, so a tap beside its own feet still walks.
        // With a width of 6 the box reaches 12 to each side.
        if (CharacterPlayer *near =
                dynamic_cast<CharacterPlayer *>(findCollideableInBox(min, max, localPlayer, GameCollisionCharacter)))
        {
            tapShoot(near);
            return;
        }
    }
    tapGround(ground);
}

void SceneGameDirevezod::tapShoot(CharacterPlayer *target)
{
    if (localPlayer && localPlayer->updater)
    {
        // The shot starts here without waiting for the server, which is why shoot ignores relayed
        // orders for this player.
        localPlayer->updater->shootAt(target);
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
