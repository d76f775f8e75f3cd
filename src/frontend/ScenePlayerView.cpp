/*
 * Shows one character through a camera of its own. setup() frames the view, adds the character and
 * aims at it; from then on this code moves the camera and not the model, by a steady spin in
 * updateCamera() and by drags. A new viewport or a camera refresh runs fitView() again, so that
 * the model still fits.
 */
#include "frontend/ScenePlayerView.h"

#include <algorithm>
#include <cmath>

#include "engine/CCEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCScreenTouch.h"
#include "game/CharacterFactory.h"
#include "game/CharacterPlayer.h"
#include "rendering/CCCameraAppUI.h"

namespace
{
constexpr float ViewHeight = 30.0f; // world units
constexpr float SpinSpeed = -15.0f; // degrees per second
constexpr float DragTurn = -180.0f; // degrees per screen width (or height) dragged
constexpr float MaxTilt = 45.0f;
} // namespace

ScenePlayerView::ScenePlayerView(const char *type, int cameraIndex, float viewportWidth)
{
    characterType.set(type ? type : "");
    createCamera(0.0f, 0.0f, viewportWidth, 1.0f, cameraIndex);
}

void ScenePlayerView::setViewportArea(float x, float y, float width, float height)
{
    // An empty area is ignored and the last viewport stays.
    if (!camera || width <= 0.0f || height <= 0.0f)
    {
        return;
    }
    camera->setupViewport(x, y, width, height);
    fitView();
}

void ScenePlayerView::fitView()
{
    // A turning model needs as much room across as it has upwards.
    if (camera->frustumAspect < 1.0f)
    {
        // At an aspect of 0.8 the view is 30 wide and 37.5 high; at 2 it is 30 high and 60 wide.
        camera->setCameraWidth(ViewHeight, false);
    }
    else
    {
        camera->setCameraHeight(ViewHeight, false);
    }
}

void ScenePlayerView::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    if (camera)
    {
        fitView();
    }
}

void ScenePlayerView::setup()
{
    fitView();
    character = createCharacter(characterType.buffer);
    character->addToScene(this);
    camera->setLookAt(character->position);
    updateScrollLimits();
    lockCameraView();
}

bool ScenePlayerView::updateCamera(const CCFrameTime *time)
{
    // At 15 degrees a second a full turn takes 24 seconds.
    if (camera && !refreshPending && !releaseScrolling)
    {
        // Kept within one turn; the angle has no limit otherwise.
        camera->setRotationY(std::fmod(camera->rotation.y + SpinSpeed * time->delta, 360.0f));
    }
    return CCSceneAppUI::updateCamera(time);
}

bool ScenePlayerView::touchMoving(CCScreenTouch &touch, const float[2])
{
    // A result of 2 ends the move here, so such a touch does not turn the camera as well.
    if (handleTilesTouch(touch, verticalDrag ? CCTouchMovingVertical : CCTouchMovingHorizontal) == 2)
    {
        return true;
    }
    return touchCameraRotating(touch.frameDelta.x, touch.frameDelta.y);
}

bool ScenePlayerView::touchCameraRotating(float x, float y)
{
    // A drag over half the width turns by 90 degrees; one over a quarter of the height goes from
    // level to the 45 degree limit.
    camera->setRotationY(std::fmod(camera->rotation.y + DragTurn * x, 360.0f));
    camera->setRotationX(std::clamp(camera->rotation.x + DragTurn * y, -MaxTilt, MaxTilt));
    camera->updating = true;
    return true;
}

bool ScenePlayerView::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

// Empty, so the call in setup() leaves the camera's angle as it is.
void ScenePlayerView::lockCameraView()
{
}
