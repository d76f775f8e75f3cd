#pragma once

#include "engine/CCInterpolatorCurves.h"
#include "engine/CCInterpolatorV3.h"
#include "engine/CCVector3.h"
#include "scene/CCSceneAppUI.h"

class CCTile3DButton;
class TileProfile;

// The overlay the play screen opens over itself: a dimmed backdrop, the player's profile tile
// and the sign-in buttons. It glides in from above, sways slowly, and a tap on the backdrop
// closes it; it deletes itself once its closing animation ends.
class SceneProfile : public CCSceneAppUI
{
public:
    bool open = true;
    // All objects of this scene.
    CCTile3DButton *shadeTile = nullptr;
    TileProfile *profileTile = nullptr;
    CCTile3DButton *facebookTile = nullptr;
    CCTile3DButton *twitterTile = nullptr;
    CCTile3DButton *googlePlusTile = nullptr;
    CCVector3 wobbleRotation;
    CCInterpolatorV3<CCInterpolatorX2Curve> wobbleInterpolator;

    SceneProfile();

    void setup() override;
    bool updateScene(const CCFrameTime *time) override;
    float cameraSpeed() const override;
    bool touchPressed(CCScreenTouch &touch) override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void lockCameraView() override;
    bool handleBackButton() override;

    void close();
    // Starts a Facebook sign-in; when it ends with a token the profile is fetched afresh.
    void facebookLogin();

private:
    // The steps of setup(): the dimming backdrop, the profile tile, the sign-in icons.
    void createShade(float viewWidth);
    void createProfileTile(float viewWidth);
    void createSignInTiles();
};
