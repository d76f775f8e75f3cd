/*
 * Runs a scene that is drawn and touched through a camera of its own. Each frame handleTouches
 * turns the camera's two touches into a press, a drag, a release or a two-finger rotation; tiles
 * are offered one-finger events first, and the camera takes what they leave. Camera moves only
 * change a target and set its updating flag; updateCamera then closes on that target step by step.
 * currentTouch, dragging and verticalDrag carry a touch from frame to frame, while
 * releaseScrolling and refreshPending hold work back until the camera has come to rest.
 */
#include "scene/CCSceneAppUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CCEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCTouchInput.h"
#include "engine/CCUpdater.h"
#include "rendering/CCCameraAppUI.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCTouchable.h"

namespace
{
// Tiles carry this collision bit; the touch ray looks at nothing else.
constexpr int TouchableCollisionFlag = 16;
// Camera speed factors: slow settling when nothing holds the camera, fast following a finger.
constexpr float SettleSpeed = 1.5f;
constexpr float FollowSpeed = 20.0f;
// A touch held this long or longer ends without a swipe, however far it went.
constexpr float SwipeMaxHeldTime = 0.5f;
// A fraction of the view, like all touch movement here: 0.1 is a tenth of its width or height.
constexpr float SwipeMinDistance = 0.1f;
} // namespace

CCSceneAppUI::CCSceneAppUI() = default;

CCSceneAppUI::~CCSceneAppUI()
{
    // destruct() normally emptied these; a scene deleted without it still frees what it owns.
    orientationCallbacks.deleteObjects();
    updaters.deleteObjects();
}

// The camera goes before the scene's objects do, so code reached from their destruct finds camera
// null. Tiles and followers are not owned: their lists are dropped last, after the base has
// destructed the objects.
void CCSceneAppUI::destruct()
{
    orientationCallbacks.deleteObjects();
    if (camera)
    {
        if (gEngine && gEngine->cameras.remove(camera))
        {
            // Cameras keep their list index; the ones behind the removed camera moved down.
            for (int i = 0; i < gEngine->cameras.count(); ++i)
            {
                gEngine->cameras.get(i)->index = i;
            }
        }
        if (gCurrentCamera == camera)
        {
            gCurrentCamera = nullptr;
        }
        delete camera;
        camera = nullptr;
    }
    while (updaters.count() > 0)
    {
        CCUpdater *updater = updaters.last();
        // Taken off the list before its destruct runs, so the loop shortens the list on every pass
        // and the updater is no longer listed while it shuts down.
        updaters.removeIndex(updaters.count() - 1);
        updater->destruct();
        delete updater;
    }
    updaters.freeList();
    CCSceneBase::destruct();
    tiles.freeList();
    cameraFollowers.freeList();
}

void CCSceneAppUI::createCamera(float x, float y, float width, float height, int engineIndex)
{
    camera = new CCCameraAppUI();
    if (gEngine)
    {
        gEngine->addCamera(camera, engineIndex);
        if (engineIndex != -1)
        {
            for (int i = 0; i < gEngine->cameras.count(); ++i)
            {
                gEngine->cameras.get(i)->index = i;
            }
        }
    }
    camera->setupViewport(x, y, width, height);
}

void CCSceneAppUI::setup()
{
    // A camera made earlier through createCamera, with its own viewport or engine index, is kept.
    if (!camera)
    {
        createCamera();
    }
    camera->setCameraWidth(100.0f, true);
    // Limits come before the lock, because an override of lockCameraView may place the target by
    // them.
    updateScrollLimits();
    lockCameraView();
}

bool CCSceneAppUI::handleTouches(const CCFrameTime *time)
{
    if (refreshPending)
    {
        // Returning here also keeps the touch from the child scenes, which are otherwise asked
        // when this scene's camera handled nothing.
        return false;
    }
    if (camera && handleScreenTouches(camera->cameraTouches[0], camera->cameraTouches[1], time))
    {
        return true;
    }
    return CCSceneBase::handleTouches(time);
}

bool CCSceneAppUI::touchAllowed(CCScreenTouch &touch)
{
    // Only the start position counts, so a finger that slides out of the viewport keeps its touch.
    // If this turns false while a single finger is held, handleScreenTouches ends that touch as
    // CCTouchLost.
    return enabled && touch.activeTouch && touch.startPosition.x >= 0.0f && touch.startPosition.x <= 1.0f &&
           touch.startPosition.y >= 0.0f && touch.startPosition.y <= 1.0f;
}

// With fewer than two fingers down, the first block either continues touch1, plays a whole click
// in one frame, or ends the touch in currentTouch. With two down, currentTouch holds the second
// finger's identity, which is how a fresh pair is told from one already rotating.
bool CCSceneAppUI::handleScreenTouches(CCScreenTouch &touch1, CCScreenTouch &touch2, const CCFrameTime *)
{
    if (!touch1.activeTouch || !touch2.activeTouch)
    {
        if (touch2.timeSinceRelease > 0.0f && !touch1.releasedTouch && touchAllowed(touch1))
        {
            if (currentTouch != touch1.activeTouch)
            {
                touchBegin(touch1);
            }
            return handleOneTouch(touch1);
        }
        if (!currentTouch && touch2.timeSinceRelease > 0.0f && touch1.releasedTouch == touch1.activeTouch &&
            touchAllowed(touch1))
        {
            // A click quicker than a frame brings its press and its release together: offer the
            // press first, so that tiles see a whole tap instead of a release they never saw
            // begin, then end it below.
            touchBegin(touch1);
            handleOneTouch(touch1);
        }
        if (currentTouch)
        {
            // The touch ended: released in this frame, or taken away (or began elsewhere).
            bool handled = false;
            if (currentTouch == touch1.releasedTouch && touch1.activeTouch)
            {
                handled = touchReleased(touch1, CCTouchReleased);
            }
            else
            {
                touchReleased(touch1, CCTouchLost);
            }
            // Must follow touchReleased: a vertical swipe sets releaseScrolling there, and
            // lockCameraView then leaves the target alone so the view can coast. A horizontal
            // swipe does not set it, so the lock acts at once on the shifted target.
            lockCameraView();
            dragging = false;
            currentTouch = nullptr;
            return handled;
        }
        return false;
    }
    if (!touch1.releasedTouch && touchAllowed(touch1))
    {
        // A second finger ends the one-finger handling and starts rotating the camera.
        if (currentTouch == touch1.activeTouch)
        {
            // Sent once per pair, since twoTouchBegin below replaces currentTouch with the second
            // finger.
            touchReleased(touch1, CCTouchLost);
        }
        if (currentTouch != touch2.activeTouch)
        {
            twoTouchBegin(touch1, touch2);
        }
        return handleTwoTouches(touch1, touch2);
    }
    return false;
}

void CCSceneAppUI::touchBegin(CCScreenTouch &touch)
{
    currentTouch = touch.activeTouch;
}

void CCSceneAppUI::twoTouchBegin(CCScreenTouch &, CCScreenTouch &touch2)
{
    currentTouch = touch2.activeTouch;
}

// Until the touch counts as a drag, each frame is offered to the tiles as a press. In the frame
// where the drag starts no press is sent, and control falls through to touchMoving with the
// enlarged delta.
bool CCSceneAppUI::handleOneTouch(CCScreenTouch &touch)
{
    float delta[2] = {touch.frameDelta.x, touch.frameDelta.y};
    if (!dragging)
    {
        bool result = false;
        if (!startDragIfMoved(touch, delta))
        {
            result = touchPressed(touch);
        }
        if (!dragging)
        {
            return result;
        }
    }
    return touchMoving(touch, delta);
}

bool CCSceneAppUI::handleTwoTouches(CCScreenTouch &touch1, CCScreenTouch &)
{
    return touchCameraRotating(touch1.frameDelta.x, touch1.frameDelta.y);
}

bool CCSceneAppUI::startDragIfMoved(CCScreenTouch &touch, float delta[2])
{
    if (std::fabs(touch.totalDelta.x) > touchMovementTolerance.x ||
        std::fabs(touch.totalDelta.y) > touchMovementTolerance.y)
    {
        dragging = true;
        // The movement made while the touch was still a press counts towards the first drag step.
        delta[0] += touch.totalDelta.x;
        delta[1] += touch.totalDelta.y;
        // The direction is fixed here for the whole drag, and a tie counts as horizontal. Totals
        // of 0.03 across and -0.05 up or down give 0.03 < 0.05, a vertical drag.
        verticalDrag = std::fabs(touch.totalDelta.x) < std::fabs(touch.totalDelta.y);
        return true;
    }
    return false;
}

bool CCSceneAppUI::touchPressed(CCScreenTouch &touch)
{
    return handleTilesTouch(touch, CCTouchPressed) == 2;
}

bool CCSceneAppUI::touchMoving(CCScreenTouch &touch, const float delta[2])
{
    // Only 2 stops the camera: a tile that was hit but did not consume the move (1) still lets the
    // view scroll.
    if (handleTilesTouch(touch, verticalDrag ? CCTouchMovingVertical : CCTouchMovingHorizontal) == 2)
    {
        return true;
    }
    return touchCameraMoving(touch, delta[0], delta[1]);
}

bool CCSceneAppUI::touchReleased(CCScreenTouch &touch, CCTouchAction action)
{
    if (handleTilesTouch(touch, action) == 2)
    {
        return true;
    }
    if (action == CCTouchReleased)
    {
        return touchReleaseSwipe(touch);
    }
    return false;
}

int CCSceneAppUI::handleTilesTouch(CCScreenTouch &touch, CCTouchAction action)
{
    if (!camera || !camera->project3D(touch.position.x, touch.position.y))
    {
        return 0;
    }
    std::vector<CCCollideable *> candidates;
    candidates.reserve(static_cast<size_t>(tiles.count()));
    for (int i = 0; i < tiles.count(); ++i)
    {
        candidates.push_back(tiles.get(i));
    }
    CCVector3 hitPosition;
    // One ray test finds the hit for all tiles. The loop below passes that same result to each
    // live tile, including those the ray missed.
    CCCollideable *hit = basicLineCollisionCheck(candidates.data(), static_cast<int>(candidates.size()), nullptr,
                                                 camera->rayStart, camera->rayEnd, &hitPosition, true,
                                                 TouchableCollisionFlag, false);
    if (!hit)
    {
        hitPosition = camera->rayZPlanePoint;
    }

    bool consumed = false;
    // A tile's callbacks may add or remove tiles: the list is re-read on every step.
    for (int i = 0; i < tiles.count(); ++i)
    {
        CCCollideable *tile = tiles.get(i);
        CCTouchable *touchable = dynamic_cast<CCTouchable *>(tile);
        // A tile on its way out hears nothing more.
        if (!touchable || tile->deleteMe > 0)
        {
            continue;
        }
        if (touchable->routeTouch(camera, hit, hitPosition, touch, action))
        {
            // A press or a move belongs to one tile; the end of a touch is heard by every tile
            // that may have been touched.
            if (action < CCTouchReleased)
            {
                // This relies on the order of CCTouchAction: press and move values must stay below
                // CCTouchReleased.
                return 2;
            }
            consumed = true;
        }
    }
    if (consumed)
    {
        return 2;
    }
    return hit ? 1 : 0;
}

bool CCSceneAppUI::touchCameraMoving(CCScreenTouch &, float x, float y)
{
    CCVector3 &target = camera->targetLookAt;
    if (verticalDrag)
    {
        if (y != 0.0f)
        {
            // Turns a view fraction into scene units: y = 0.1 with a visible height of 150 moves
            // the target 15, or 7.5 beyond a limit. The limit is tested before the step, so the
            // step that crosses it runs at full speed.
            float step = y * camera->visibleHeight;
            // Beyond a scroll limit the content resists: half speed.
            if (target.y > scrollLimitMaxY || target.y < scrollLimitMinY)
            {
                step *= 0.5f;
            }
            target.y += step;
        }
    }
    else if (x != 0.0f)
    {
        float step = x * camera->visibleWidth;
        if (target.x < scrollLimitMinX || target.x > scrollLimitMaxX)
        {
            step *= 0.5f;
        }
        target.x -= step;
    }
    camera->updating = true;
    return true;
}

bool CCSceneAppUI::touchCameraZooming(float amount)
{
    // The step scales with the current offset: with both offsets at 100, an amount of 0.25 gives
    // 100 - 50 = 50. An amount of 0.6 would give -20 and is held at 1, so the offset never reaches
    // zero or changes sign.
    float distance = camera->targetOffset.z + amount * -2.0f * camera->offset.z;
    camera->targetOffset.z = std::max(distance, 1.0f);
    camera->updating = true;
    return true;
}

bool CCSceneAppUI::touchCameraRotating(float x, float y)
{
    // Movement across the view turns about y, movement along it about x. From 0, a quarter of the
    // view (180 * 0.25 = 45) already reaches the stop.
    camera->setRotationY(std::clamp(camera->rotation.y - 180.0f * x, -45.0f, 45.0f));
    camera->setRotationX(std::clamp(camera->rotation.x - 180.0f * y, -45.0f, 45.0f));
    camera->updating = true;
    return true;
}

CCPoint CCSceneAppUI::averageRecentDelta(const CCScreenTouch &touch)
{
    return touch.averageRecentDelta(gEngine ? gEngine->time.lifetime : 0.0f);
}

bool CCSceneAppUI::touchReleaseSwipe(CCScreenTouch &touch)
{
    if (touch.heldTime >= SwipeMaxHeldTime)
    {
        return false;
    }
    CCVector3 &target = camera->targetLookAt;
    if (!verticalDrag)
    {
        if (touch.totalDelta.x < -SwipeMinDistance)
        {
            target.x += camera->halfVisibleWidth;
        }
        else if (touch.totalDelta.x > SwipeMinDistance)
        {
            target.x -= camera->halfVisibleWidth;
        }
        else
        {
            return false;
        }
        camera->updating = true;
        return true;
    }

    if (std::fabs(touch.totalDelta.y) <= SwipeMinDistance)
    {
        return false;
    }
    releaseScrolling = true;
    // The coast extends the recent speed by five frames: a mean of 0.02 per frame at a visible
    // height of 150 adds 0.02 * 150 * 5 = 15.
    float y = averageRecentDelta(touch).y * camera->visibleHeight * 5.0f + target.y;
    // Overscroll past a limit is softened by a quarter and capped a quarter view beyond it.
    const float overscroll = camera->halfVisibleHeight * 0.5f;
    if (y > scrollLimitMaxY)
    {
        // With a limit of 0 and a half height of 80 the cap is 40: a y of 20 becomes 15, while 100
        // becomes 75 and is then cut to 40.
        y -= (y - scrollLimitMaxY) * 0.25f;
        y = std::min(y, scrollLimitMaxY + overscroll);
    }
    else if (y < scrollLimitMinY)
    {
        y -= (y - scrollLimitMinY) * 0.25f;
        y = std::max(y, scrollLimitMinY - overscroll);
    }
    target.y = y;
    camera->updating = true;
    return true;
}

void CCSceneAppUI::updateScrollLimits()
{
    scrollLimitMinX = 0.0f;
    scrollLimitMaxX = 0.0f;
    scrollLimitMaxY = 0.0f;
    scrollLimitMinY = 0.0f;
}

void CCSceneAppUI::lockCameraView()
{
    if (releaseScrolling || !camera)
    {
        return;
    }
    camera->targetLookAt.x = 0.0f;
    camera->targetLookAt.y = 0.0f;
    camera->updating = true;
}

void CCSceneAppUI::scrollToTop()
{
    camera->targetLookAt.y = scrollLimitMaxY;
    camera->updating = true;
}

bool CCSceneAppUI::updateScene(const CCFrameTime *time)
{
    bool result = CCSceneBase::updateScene(time);
    // Updaters run after the scene's objects have been updated or disposed of, and do not affect
    // the result.
    stepUpdaters(updaters, time->delta);
    return result;
}

// CCSceneBase::update calls this for its own scene and again for each child, so an enabled child
// scene's camera steps twice per update.
bool CCSceneAppUI::updateCamera(const CCFrameTime *time)
{
    if (!camera)
    {
        return false;
    }
    if (camera->interpolateCamera(time->delta, cameraSpeed()))
    {
        // Followers move only on steps where the camera moved. The early return also puts off the
        // work below until it is at rest, so a pending refresh, and the touches it blocks, wait
        // for that.
        for (int i = 0; i < cameraFollowers.count(); ++i)
        {
            cameraFollowers.get(i)->setPosition(camera->lookAt.x, camera->lookAt.y, camera->lookAt.z);
        }
        return true;
    }
    bool result = false;
    if (releaseScrolling)
    {
        // The swipe has coasted to a stop: snap back inside the limits.
        releaseScrolling = false;
        lockCameraView();
        result = true;
    }
    if (refreshPending)
    {
        refreshPending = false;
        updateScrollLimits();
        lockCameraView();
        return true;
    }
    return result;
}

float CCSceneAppUI::cameraSpeed() const
{
    // Coasting wins over a finger: a touch that lands during it still gets the slow speed until
    // the camera stops.
    return (!currentTouch || releaseScrolling) ? SettleSpeed : FollowSpeed;
}

// Replaces the base rule of drawing for camera index 0, and does not pass the call on to child
// scenes.
bool CCSceneAppUI::render(CCCameraBase *renderCamera, int pass, bool alpha)
{
    if (renderCamera != camera)
    {
        return false;
    }
    renderObjects(renderCamera, pass, alpha);
    return true;
}

// Objects with octreeRender set are skipped by renderObjects and arrive here instead, under the
// same camera rule.
void CCSceneAppUI::renderOctreeObject(CCObject *object, CCCameraBase *renderCamera, int, bool alpha)
{
    if (renderCamera == camera)
    {
        object->render(renderCamera, alpha);
    }
}

void CCSceneAppUI::refreshCameraView()
{
    if (!camera || camera->frameBufferId != -1)
    {
        return;
    }
    camera->refreshViewport();
    const float oldHeight = camera->cameraHeight;
    camera->setCameraWidth(camera->cameraWidth, true);
    if (!cameraCentred)
    {
        // Keeps the top edge still: if the height shrinks from 200 to 150, the target rises by 25,
        // and 25 + 75 equals the old distance of 100 from the centre to the top.
        camera->targetLookAt.y += (oldHeight - camera->cameraHeight) * 0.5f;
    }
    for (int i = 0; i < orientationCallbacks.count(); ++i)
    {
        // Run once the camera has its new size, so callbacks can lay out against it; scroll limits
        // are recomputed later, in updateCamera.
        orientationCallbacks.get(i)->run();
    }
    refreshPending = true;
}

void CCSceneAppUI::updatingOrientation()
{
    if (camera && camera->frameBufferId == -1)
    {
        refreshPending = true;
    }
}

void CCSceneAppUI::addTile(CCCollideable *tile)
{
    // A tile listed twice would be offered each touch event twice by handleTilesTouch.
    if (tile && !tiles.contains(tile))
    {
        tiles.add(tile);
    }
}

void CCSceneAppUI::removeTile(CCCollideable *tile)
{
    tiles.remove(tile);
}

void CCSceneAppUI::addUpdater(CCUpdater *updater)
{
    if (updater)
    {
        // Add an updater once only: destruct deletes every entry of the list.
        updaters.add(updater);
    }
}
