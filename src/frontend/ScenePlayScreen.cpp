#include "frontend/ScenePlayScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCText.h"
#include "frontend/PlayFlowInterface.h"
#include "frontend/SceneBackground.h"
#include "frontend/ScenePlayerView.h"
#include "frontend/SceneProfile.h"
#include "frontend/SceneSettings.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveText.h"
#include "rendering/CCTextureFontPage.h"
#include "ui/CCTile3DButton.h"
#include "ui/TileProfile.h"

namespace
{
constexpr int PanelDrawOrder = 204;
constexpr int MenuDrawOrder = 205;
constexpr float NameAlpha = 0.85f;
constexpr float NameHeight = 0.15f;     // of the profile tile's height
constexpr float NameWidthShare = 0.92f; // of the profile tile's width, for each name line
constexpr float PlayerViewportWidth = 0.8f;
constexpr float MatchButtonsY = -0.666f * 0.5f; // of the view height
constexpr float MatchButtonsCentre = 0.1f;      // of the view width, left of the centre
constexpr float MatchButtonsGap = 0.04f;        // of the view width, each side of that centre
constexpr float MaxTopMargin = 0.075125f;       // of the view height
constexpr float SideColumnMargin = 0.02f;       // of the view height, above and below the column

// collisionBounds holds half extents, measured from the tile's centre, so an edge lies one bound
// away from the position and the full size is twice the bound.
float fullWidth(const CCTile3DButton *tile)
{
    return tile->collisionBounds.x * 2.0f;
}

float fullHeight(const CCTile3DButton *tile)
{
    return tile->collisionBounds.y * 2.0f;
}

// Ends a slide at once where it was heading.
void snapToTarget(CCTile3DButton *tile)
{
    const CCVector3 target = tile->getTargetPosition();
    tile->setPosition(target.x, target.y, target.z);
}
} // namespace

ScenePlayScreen::ScenePlayScreen()
{
    createCamera();
}

// Gives 0 without a camera. The result follows the camera's current width, so it is only
// meaningful after the camera has been fitted.
float ScenePlayScreen::panelWidth() const
{
    return PanelShare * (camera ? camera->cameraWidth : 0.0f);
}

void ScenePlayScreen::setup()
{
    SceneBackground::fitCameraToBackground(camera);
    const float W = panelWidth();
    createSidePanel(W);
    createProfileTile(W);
    createMenuButtons(W);
    collectMenuTiles();

    // Asked last: a profile that cannot be had greys the tile at once, and the fades above
    // would otherwise reset its colour.
    profileTile->bufferInfo(2, false);

    showMenu();
    updateScrollLimits();
    lockCameraView();
}

void ScenePlayScreen::createSidePanel(float W)
{
    sideBackground = new CCTile3DButton(this);
    sideBackground->setupTexturedWidth(W, "Resources/common/uimenu/ui_sidebackground.png", true);
    sideBackground->drawOrder = PanelDrawOrder;
    sideBackground->setColourAlpha(0.0f, false);
    sideBackground->setTileScale(1.0f, false);
    sideBackground->enabled = false;
    sideBackground->depressDepth = 0.0f;
    tiles.insert(sideBackground, 0);
}

void ScenePlayScreen::createProfileTile(float W)
{
    profileLoaded = false;
    profileTile = new TileProfile(this, 0.75f * W, "me");
    if (gPlayFlow)
    {
        profileTile->showFaceOf(gPlayFlow->localPlayerID());
    }
    profileTile->setInfoLoadedCallback(new CCLazyFunctionCallback(this, [this] {
        setProfileName(profileTile->name.buffer);
        profileLoaded = true;
        profileTile->requestPicture(2);
        if (gPlayFlow)
        {
            gPlayFlow->registerFacebook();
        }
    }));
    profileTile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this] { openProfile(); }));
    profileTile->setText(" ", false, NameHeight * fullHeight(profileTile));
    profileTile->setTextPosition(0.0f, -0.5f);
    profileTile->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
    profileTile->setTextOutlined(true); // white over a light picture must still read
    profileTile->setTextAlpha(0.0f, false);
    tiles.insert(profileTile, 0);
}

void ScenePlayScreen::createMenuButtons(float W)
{
    // Taps forward to the game flow, and do nothing once this screen is gone.
    auto button = [this](float width, const char *file, void (*action)()) {
        CCTile3DButton *tile = new CCTile3DButton(this);
        tile->setupTexturedWidth(width, file, true);
        tile->releasedCallbacks.add(new CCLazyFunctionCallback(this, action));
        tiles.insert(tile, 0);
        return tile;
    };
    practiceTile = button(W, "Resources/common/uimenu/ui_practice.png", [] {
        if (gPlayFlow)
        {
            gPlayFlow->startPractice();
        }
    });
    leaderboardsTile = button(W, "Resources/common/uimenu/ui_leaderboards.png", [] {
        if (gPlayFlow)
        {
            gPlayFlow->openResults();
        }
    });
    helpTile = button(W, "Resources/common/uimenu/ui_help.png", [] {
        if (gPlayFlow)
        {
            gPlayFlow->showHelp();
        }
    });
    settingsTile = createSettingsTile(W);
    arrowLeftTile = button(0.5f * W, "Resources/common/uimenu/ui_arrow.png", [] {
        if (gPlayFlow)
        {
            gPlayFlow->switchCharacter(-1);
        }
    });
    arrowRightTile = button(0.5f * W, "Resources/common/uimenu/ui_arrow.png", [] {
        if (gPlayFlow)
        {
            gPlayFlow->switchCharacter(1);
        }
    });
    arrowRightTile->flipTileTextureX();
    duelTile = button(1.25f * W, "Resources/common/uimenu/ui_button_1vs1.png", [] {
        if (gPlayFlow)
        {
            gPlayFlow->queueDuel();
        }
    });
    battleRoyaleTile = button(1.25f * W, "Resources/common/uimenu/ui_button_battleroyale.png", [] {
        if (gPlayFlow)
        {
            gPlayFlow->queueBattleRoyale();
        }
    });
}

void ScenePlayScreen::collectMenuTiles()
{
    for (CCTile3DButton *tile :
         {static_cast<CCTile3DButton *>(profileTile), practiceTile, leaderboardsTile, helpTile, settingsTile})
    {
        sideMenuTiles.add(tile);
    }
    // The panel's column shrinks as a whole when a wide window leaves it too little height.
    for (int i = 0; i < sideMenuTiles.count(); ++i)
    {
        sideMenuWidths.push_back(fullWidth(sideMenuTiles.get(i)));
    }
    for (CCTile3DButton *tile : {static_cast<CCTile3DButton *>(profileTile), practiceTile, leaderboardsTile, helpTile,
                                 settingsTile, arrowLeftTile, arrowRightTile, duelTile, battleRoyaleTile})
    {
        menuTiles.add(tile);
        tile->drawOrder = MenuDrawOrder;
        tile->setColourAlpha(0.0f, false);
        tile->setTileScale(1.0f, false);
        tile->enabled = false;
    }
}

// The menu is hidden only on the first call, and before the base class marks the scene, so that
// the player view and the profile overlay are sent away too. A scene whose setup never ran has no
// menu to hide.
void ScenePlayScreen::deleteLater()
{
    if (!deleteMe && sideBackground)
    {
        hideMenu();
    }
    CCSceneAppUI::deleteLater();
}

void ScenePlayScreen::deletingChild(CCSceneBase *child)
{
    if (child == playerView)
    {
        playerView = nullptr;
    }
    if (child == profileScene)
    {
        profileScene = nullptr;
    }
    if (child == settingsScene)
    {
        settingsScene = nullptr;
    }
}

// This and the two handlers below replace the base class's drag handling with nothing, so a finger
// cannot shift or turn the menu.
bool ScenePlayScreen::touchMoving(CCScreenTouch &, const float[2])
{
    return false;
}

bool ScenePlayScreen::touchCameraRotating(float, float)
{
    return false;
}

bool ScenePlayScreen::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void ScenePlayScreen::showMenu()
{
    if (!sideBackground)
    {
        return;
    }
    menuShown = true;
    sideBackground->setColourAlpha(1.0f, true);
    sideBackground->enabled = true;
    layoutMenu();
    profileTile->setTextAlpha(NameAlpha, true);
    for (int i = 0; i < menuTiles.count(); ++i)
    {
        CCTile3DButton *tile = menuTiles.get(i);
        tile->setColourAlpha(1.0f, true);
        tile->enabled = true;
    }
}

void ScenePlayScreen::layoutMenu()
{
    const float Wc = camera->cameraWidth;
    const float Hc = camera->cameraHeight;
    const float W = panelWidth();

    // The panel slides in from the right until its right edge meets the view's; it is as tall
    // as the view whatever the window's shape.
    sideBackground->setTileSize(W, Hc);
    sideBackground->setPosition(Wc * 0.5f + sideBackground->collisionBounds.x, 0.0f, 0.0f);
    sideBackground->moveByX(-fullWidth(sideBackground));

    fitSideColumn(Hc);
    float stackHeight = 0.0f;
    for (int i = 0; i < sideMenuTiles.count(); ++i)
    {
        stackHeight += fullHeight(sideMenuTiles.get(i));
    }
    // The first tile (the profile) settles centred on the panel; the others stack below it and
    // slide in.
    CCTile3DButton *above = nullptr;
    for (int i = 0; i < sideMenuTiles.count(); ++i)
    {
        CCTile3DButton *tile = sideMenuTiles.get(i);
        if (!above)
        {
            const float top = Hc * 0.5f - tile->collisionBounds.y -
                              std::min((Hc - stackHeight) * 0.5f, MaxTopMargin * Hc);
            tile->setPosition(Wc * 0.5f + tile->collisionBounds.x, top, 0.0f);
            tile->moveToX(sideBackground->getTargetPosition().x);
        }
        else
        {
            tile->positionTileBelow(above);
            tile->setPositionX(Wc * 0.5f + tile->collisionBounds.x);
            tile->moveByX(-fullWidth(tile));
        }
        above = tile;
    }

    arrowLeftTile->setPosition(-Wc * 0.5f + arrowLeftTile->collisionBounds.x, 0.0f, 0.0f);
    arrowRightTile->setPosition(Wc * 0.5f - arrowRightTile->collisionBounds.x - W, 0.0f, 0.0f);

    // Side by side, centred on the middle of the area left of the panel.
    const float o = MatchButtonsCentre * Wc;
    const float m = MatchButtonsGap * Wc;
    duelTile->setPosition(-o - m - duelTile->collisionBounds.x, MatchButtonsY * Hc, 0.0f);
    battleRoyaleTile->setPosition(m - o + battleRoyaleTile->collisionBounds.x, MatchButtonsY * Hc, 0.0f);

    layoutPlayerView();
}

void ScenePlayScreen::fitSideColumn(float viewHeight)
{
    float naturalHeight = 0.0f;
    for (int i = 0; i < sideMenuTiles.count(); ++i)
    {
        const CCTile3DButton *tile = sideMenuTiles.get(i);
        naturalHeight += fullHeight(tile) * sideMenuWidths[size_t(i)] / fullWidth(tile);
    }
    const float room = viewHeight * (1.0f - 2.0f * SideColumnMargin);
    const float scale = naturalHeight > room ? room / naturalHeight : 1.0f;
    for (int i = 0; i < sideMenuTiles.count(); ++i)
    {
        CCTile3DButton *tile = sideMenuTiles.get(i);
        const float width = sideMenuWidths[size_t(i)] * scale;
        if (std::fabs(fullWidth(tile) - width) < 0.001f)
        {
            continue;
        }
        if (tile == profileTile)
        {
            profileTile->setTileSize(width, width);
            fitProfileName();
        }
        else
        {
            tile->setTileSizeByWidth(width);
        }
    }
}

void ScenePlayScreen::layoutPlayerView()
{
    const float Wc = camera->cameraWidth;
    const float Hc = camera->cameraHeight;
    if (Wc <= 0.0f || Hc <= 0.0f)
    {
        return;
    }
    // Between the arrows, below the lines and the feed, above the match buttons: the model
    // never covers text or a button.
    const float left = arrowLeftTile->position.x + arrowLeftTile->collisionBounds.x;
    const float right = arrowRightTile->position.x - arrowRightTile->collisionBounds.x;
    const float top = Hc * (0.5f - SceneBackground::textAreaShare);
    const float bottom = std::max(duelTile->position.y + duelTile->collisionBounds.y,
                                  battleRoyaleTile->position.y + battleRoyaleTile->collisionBounds.y);
    playerViewArea[0] = left / Wc + 0.5f;
    playerViewArea[1] = 0.5f - top / Hc;
    playerViewArea[2] = (right - left) / Wc;
    playerViewArea[3] = (top - bottom) / Hc;
    if (playerView)
    {
        playerView->setViewportArea(playerViewArea[0], playerViewArea[1], playerViewArea[2], playerViewArea[3]);
    }
}

void ScenePlayScreen::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    if (!menuShown || !sideBackground)
    {
        return;
    }
    // The view changed shape: the shown menu takes its new places at once.
    layoutMenu();
    snapToTarget(sideBackground);
    for (int i = 0; i < sideMenuTiles.count(); ++i)
    {
        snapToTarget(sideMenuTiles.get(i));
    }
}

void ScenePlayScreen::hideMenu()
{
    if (!sideBackground)
    {
        return;
    }
    menuShown = false;
    sideBackground->setColourAlpha(0.0f, true);
    sideBackground->enabled = false;
    sideBackground->moveByX(fullWidth(sideBackground));

    profileTile->moveToX(sideBackground->getTargetPosition().x);
    profileTile->setTextAlpha(0.0f, true);
    for (int i = 1; i < sideMenuTiles.count(); ++i)
    {
        CCTile3DButton *tile = sideMenuTiles.get(i);
        tile->moveByX(fullWidth(tile));
    }
    for (int i = 0; i < menuTiles.count(); ++i)
    {
        CCTile3DButton *tile = menuTiles.get(i);
        tile->setColourAlpha(0.0f, true);
        tile->enabled = false;
    }

    if (gPlayFlow)
    {
        gPlayFlow->hideHelp();
    }
    closePlayerView();
    closeProfile();
    closeSettings();
}

void ScenePlayScreen::showPlayerView(const char *characterType)
{
    closePlayerView();
    if (!gEngine)
    {
        return;
    }
    // Drawn before this screen's camera (and the one before it), so the menu lies on top.
    const int index = gEngine->cameras.find(camera);
    const int cameraIndex = index >= 1 ? index - 1 : 0;
    playerView = new ScenePlayerView(characterType, cameraIndex, PlayerViewportWidth);
    playerView->setViewportArea(playerViewArea[0], playerViewArea[1], playerViewArea[2], playerViewArea[3]);
    playerView->setParent(this);
    gEngine->addScene(playerView);
}

void ScenePlayScreen::closePlayerView()
{
    if (playerView)
    {
        ScenePlayerView *view = playerView;
        // Cleared before the view is told to go, so a deletingChild call from it finds nothing to
        // match here.
        playerView = nullptr;
        view->deleteLater();
        // The engine deletes it later, perhaps after this screen: it must not call back here.
        view->setParent(nullptr);
    }
}

// With the overlay already open no second one is made, but the player leaves the match queue in
// either case.
void ScenePlayScreen::openProfile()
{
    if (!profileScene && gEngine)
    {
        profileScene = new SceneProfile();
        profileScene->setParent(this);
        gEngine->addScene(profileScene);
    }
    if (gPlayFlow)
    {
        gPlayFlow->leaveQueue();
    }
}

void ScenePlayScreen::closeProfile()
{
    if (profileScene)
    {
        SceneProfile *overlay = profileScene;
        // close() calls back into deletingChild, so the pointer is cleared beforehand and used
        // through the local copy.
        profileScene = nullptr;
        overlay->close();
    }
}

void ScenePlayScreen::showProfileFace(const char *userID)
{
    if (profileTile)
    {
        profileTile->showFaceOf(userID);
    }
}

void ScenePlayScreen::setProfileName(const char *name)
{
    if (profileLoaded || !profileTile)
    {
        return;
    }
    CCText text(name ? name : "");
    text.replaceChar(' ', '\n');
    if (text == profileName)
    {
        return;
    }
    if (profileTile->enabled)
    {
        profileTile->setTextAlpha(0.0f, false);
        profileTile->setTextAlpha(NameAlpha, true);
    }
    profileName = std::move(text);
    fitProfileName();
}

void ScenePlayScreen::fitProfileName()
{
    // Every line inside the tile's picture: the letters get smaller down to half their size,
    // and a line that still does not fit is cut with "...". Always from the whole name: a name
    // cut in a small window is whole again in a larger one.
    CCPrimitiveText *text = profileTile->textModel->primitive;
    if (!text || !text->font)
    {
        return;
    }
    const float tileWidth = fullWidth(profileTile) * NameWidthShare;
    const float fullSize = NameHeight * fullHeight(profileTile);
    const char *whole = profileName.length > 0 ? profileName.buffer : " ";
    float widest = 0.0f;
    CCText split(whole);
    CCTypedList<char> lines = split.split("\n"); // pieces of split, which outlives them
    for (int i = 0; i < lines.count(); ++i)
    {
        const char *line = lines.get(i);
        widest = std::max(widest, text->font->getWidth(line, static_cast<unsigned>(std::strlen(line)), 1.0f));
    }
    // A hair under the exact fit: the widest line measured again at that size must not come
    // out a rounding error too wide and lose its last letters.
    const float exact = widest > 0.0f ? 0.999f * tileWidth / widest : fullSize;
    const float size = std::clamp(exact, 0.5f * fullSize, fullSize);
    CCText fitted;
    for (int i = 0; i < lines.count(); ++i)
    {
        CCText line;
        text->font->fitToWidth(lines.get(i), size, tileWidth, line);
        if (i > 0)
        {
            fitted.append("\n");
        }
        fitted.append(line.cString());
    }
    profileTile->setText(fitted.buffer, false, size);
}

// Clears the flag before asking for the info, because the callback installed in setup passes the
// new name through setProfileName, which would otherwise drop it.
void ScenePlayScreen::loadProfile()
{
    if (!profileTile)
    {
        return;
    }
    // A new sign-in may be another account: its name replaces the one shown.
    profileLoaded = false;
    profileTile->setUser("me");
    profileTile->bufferInfo(2, false);
}
