#pragma once

#include "engine/CCText.h"
#include "scene/CCSceneAppUI.h"

class CharacterPlayer;

// The player's chosen character as a live model left of the play screen's side panel. It turns
// slowly by itself, and a one-finger drag turns it freely around and tilts it up to 45 degrees.
class ScenePlayerView : public CCSceneAppUI
{
public:
    CCText characterType;
    CharacterPlayer *character = nullptr; // an object of this scene

    // The camera goes into the engine's list at cameraIndex, so it draws before the play
    // screen's; it covers the left viewportWidth of the window.
    ScenePlayerView(const char *characterType, int cameraIndex, float viewportWidth);

    void setup() override;
    // Moves the view to a part of the window (fractions from its top left corner); the
    // character keeps its size in the view's height, or in its width where that is shorter.
    void setViewportArea(float x, float y, float width, float height);
    bool updateCamera(const CCFrameTime *time) override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void lockCameraView() override;
    void refreshCameraView() override;

private:
    void fitView();
};
