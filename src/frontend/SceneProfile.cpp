#include "frontend/SceneProfile.h"

#include <random>

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCScreenTouch.h"
#include "facebook/CCFBApi.h"
#include "frontend/PlayFlowInterface.h"
#include "rendering/CCCameraAppUI.h"
#include "scene/CCObject.h"
#include "ui/CCTile3DButton.h"
#include "ui/TileProfile.h"

namespace
{
constexpr float UnavailableTextHeight = 2.5f; // world units: nine letters inside a 25-wide icon
constexpr float ViewWidth = 100.0f;
constexpr float WobbleDuration = 10.0f;
constexpr float WobbleDegrees = 5.0f;
constexpr float CameraSpeed = 1.5f;
constexpr int ShadeDrawOrder = 99;
constexpr float IconWidth = 25.0f;
const CCColour Inactive{0.35f, 0.35f, 0.35f, 1.0f};

// The generator is seeded once and shared by all calls; each call gives an angle between -5 and 5
// degrees.
float randomWobble()
{
    static std::minstd_rand generator{std::random_device{}()};
    return std::uniform_real_distribution<float>(-WobbleDegrees, WobbleDegrees)(generator);
}
} // namespace

SceneProfile::SceneProfile()
{
    createCamera();
    wobbleRotation = CCVector3{0.0f, 0.0f, 0.0f};
    wobbleInterpolator.setDuration(WobbleDuration);
    open = true;
}

void SceneProfile::setup()
{
    camera->setCameraWidth(ViewWidth, false);
    const float viewWidth = camera->cameraWidth;
    createShade(viewWidth);
    createProfileTile(viewWidth);
    createSignInTiles();

    // The overlay glides down into view from above.
    camera->setLookAt(CCVector3{0.0f, camera->cameraHeight, 0.0f});
    updateScrollLimits();
    camera->targetLookAt.y = 0.0f;
    camera->updating = true;
}

void SceneProfile::createShade(float viewWidth)
{
    shadeTile = new CCTile3DButton(this);
    // Twice the view's width each way: it still dims everything in a window taller than wide,
    // and while the overlay sways.
    shadeTile->setupTile(2.0f * viewWidth);
    shadeTile->setColour(CCColour{0.0f, 0.0f, 0.0f, 1.0f}, false);
    shadeTile->setColourAlpha(0.75f, true);
    shadeTile->drawOrder = ShadeDrawOrder;
    tiles.insert(shadeTile, 0);
    shadeTile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this] { close(); }));
}

void SceneProfile::createProfileTile(float viewWidth)
{
    profileTile = new TileProfile(this, 0.25f * viewWidth, "me");
    if (gPlayFlow)
    {
        profileTile->showFaceOf(gPlayFlow->localPlayerID());
    }
    profileTile->setInfoLoadedCallback(new CCLazyFunctionCallback(this, [this] {
        profileTile->requestPicture(2);
        if (gPlayFlow)
        {
            gPlayFlow->refreshFacebookProfile();
        }
    }));
    profileTile->bufferInfo(2, false);
    tiles.insert(profileTile, 0);
    profileTile->translate(0.0f, profileTile->collisionBounds.y, 0.0f);
}

void SceneProfile::createSignInTiles()
{
    facebookTile = new CCTile3DButton(this);
    facebookTile->setupTexturedWidth(IconWidth, "Resources/social/icon_facebook.png", true);
    facebookTile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this] { facebookLogin(); }));
    facebookTile->positionTileBelow(profileTile);
    facebookTile->translate(0.0f, -2.0f, 0.0f);
    tiles.insert(facebookTile, 0);

    // Shown but not offered: dimmed, they do not sink when pressed, and a label says why.
    // They stay enabled so that a tap on one ends there instead of reaching the backdrop,
    // which would close the overlay.
    twitterTile = new CCTile3DButton(this);
    twitterTile->setupTexturedWidth(IconWidth, "Resources/social/icon_twitter.png", true);
    twitterTile->positionTileLeft(facebookTile);
    googlePlusTile = new CCTile3DButton(this);
    googlePlusTile->setupTexturedWidth(IconWidth, "Resources/social/icon_googleplus.png", true);
    googlePlusTile->positionTileRight(facebookTile);
    for (CCTile3DButton *unavailable : {twitterTile, googlePlusTile})
    {
        unavailable->setColour(Inactive, false);
        unavailable->depressRange = 0.0f;
        unavailable->setText("not\navailable", false, UnavailableTextHeight);
        unavailable->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
        unavailable->setTextOutlined(true);
        tiles.insert(unavailable, 0);
    }
}

bool SceneProfile::updateScene(const CCFrameTime *time)
{
    const bool result = CCSceneAppUI::updateScene(time);
    if (refreshPending || currentTouch || !camera)
    {
        return result;
    }
    // The interpolator writes into wobbleRotation, which is then copied to the camera. When a sway
    // has ended, the next one starts from the angle reached and heads for a new random one, so the
    // view does not jump.
    if (wobbleInterpolator.update(time->delta))
    {
        camera->setRotationX(wobbleRotation.x);
        camera->setRotationY(wobbleRotation.y);
    }
    else
    {
        wobbleInterpolator.setup(&wobbleRotation, CCVector3{randomWobble(), randomWobble(), 0.0f}, true);
        wobbleInterpolator.deleteCallbacks();
    }
    return true;
}

float SceneProfile::cameraSpeed() const
{
    // The same settling as every UI scene, but never faster while a finger is down.
    return CameraSpeed;
}

bool SceneProfile::touchPressed(CCScreenTouch &touch)
{
    // While open, presses never reach the menus behind the overlay.
    return CCSceneAppUI::touchPressed(touch) || open;
}

bool SceneProfile::touchMoving(CCScreenTouch &touch, const float[2])
{
    if (handleTilesTouch(touch, verticalDrag ? CCTouchMovingVertical : CCTouchMovingHorizontal) == 2)
    {
        return true;
    }
    return touchCameraRotating(touch.frameDelta.x, touch.frameDelta.y);
}

bool SceneProfile::touchCameraRotating(float x, float y)
{
    CCSceneAppUI::touchCameraRotating(x, y);
    // The sway goes on from wherever the finger left the view.
    wobbleRotation = CCVector3{camera->rotation.x, camera->rotation.y, 0.0f};
    // Keeps the old target but restarts the sway from the present angle. Without this, the next
    // frame after the touch would throw the camera back to where the sway had stopped.
    wobbleInterpolator.setup(&wobbleRotation, wobbleInterpolator.getTarget(), true);
    return true;
}

bool SceneProfile::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void SceneProfile::lockCameraView()
{
}

// The closing is queued as an engine job, not run inside the key handling. After close() this
// returns false, leaving the button to others.
bool SceneProfile::handleBackButton()
{
    if (!open || !gEngine)
    {
        return false;
    }
    gEngine->queueEngineJob(new CCLazyFunctionCallback(this, [this] { close(); }));
    return true;
}

void SceneProfile::close()
{
    // A second tap on the backdrop while the overlay leaves changes nothing.
    if (!open)
    {
        return;
    }
    open = false;
    for (CCTile3DButton *tile :
         {shadeTile, static_cast<CCTile3DButton *>(profileTile), facebookTile, twitterTile, googlePlusTile})
    {
        if (tile)
        {
            tile->setColourAlpha(0.0f, true);
            tile->setTextAlpha(0.0f, true);
        }
    }
    if (profileTile)
    {
        profileTile->setTileScale(1.0f, false);
        profileTile->setTileScale(0.0f, true, new CCLazyFunctionCallback(this, [this] { deleteLater(); }));
    }
    else
    {
        deleteLater();
    }
    if (camera)
    {
        camera->targetLookAt.y = camera->cameraHeight;
        camera->updating = true;
    }
    // The play screen forgets the overlay now; it must not be told again when it is deleted.
    if (parentScene)
    {
        CCSceneBase *parent = parentScene;
        parentScene = nullptr;
        parent->deletingChild(this);
    }
}

void SceneProfile::facebookLogin()
{
    // The old token is dropped first, so that a token present in the callback can only mean that
    // this sign-in succeeded. A sign-in that ends without one leaves the profile tile as it was.
    CCFBApi::ClearAccessToken();
    CCFBApi::StartLogin(new CCLazyFunctionCallback(this, [this] {
        if (CCFBApi::accessToken.isEmpty() || !profileTile)
        {
            return;
        }
        profileTile->setUser("me");
        profileTile->bufferInfo(2, true);
        CCFBApi::PostLogin();
    }));
}
