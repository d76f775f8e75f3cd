#include "frontend/ScenePlayScreen.h"

#include <algorithm>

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
#include "ui/CCTile3DButton.h"
#include "ui/TileProfile.h"

namespace
{
constexpr float PanelShare = 0.2f; // of the view width
constexpr int PanelDrawOrder = 204;
constexpr int MenuDrawOrder = 205;
constexpr float NameAlpha = 0.85f;
constexpr float NameHeight = 0.15f; // of the profile tile's height
constexpr float PlayerViewportWidth = 0.8f;
constexpr float MatchButtonsY = -0.666f * 0.5f; // of the view height
constexpr float MatchButtonsCentre = 0.1f;      // of the view width, left of the centre
constexpr float MatchButtonsGap = 0.04f;        // of the view width, each side of that centre
constexpr float MaxTopMargin = 0.075125f;       // of the view height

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
    camera = new CCCameraAppUI();
    if (gEngine)
    {
        gEngine->addCamera(camera);
    }
    camera->setupViewport(0.0f, 0.0f, 1.0f, 1.0f);
}

float ScenePlayScreen::panelWidth() const
{
    return PanelShare * (camera ? camera->cameraWidth : 0.0f);
}

void ScenePlayScreen::setup()
{
    SceneBackground::fitCameraToBackground(camera);
    const float W = panelWidth();

    // Taps forward to the game flow, and do nothing once this screen is gone.
    auto button = [this](float width, const char *file, void (*action)()) {
        CCTile3DButton *tile = new CCTile3DButton(this);
        tile->setupTexturedWidth(width, file, true);
        tile->releasedCallbacks.add(new CCLazyFunctionCallback(this, action));
        tiles.insert(tile, 0);
        return tile;
    };

    sideBackground = new CCTile3DButton(this);
    sideBackground->setupTexturedWidth(W, "Resources/common/uimenu/ui_sidebackground.png", true);
    sideBackground->drawOrder = PanelDrawOrder;
    sideBackground->setColourAlpha(0.0f, false);
    sideBackground->setTileScale(1.0f, false);
    sideBackground->enabled = false;
    sideBackground->depressDepth = 0.0f;
    tiles.insert(sideBackground, 0);
    profileLoaded = false;

    profileTile = new TileProfile(this, 0.75f * W, "me");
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
    profileTile->setTextAlpha(0.0f, false);
    tiles.insert(profileTile, 0);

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

    for (CCTile3DButton *tile :
         {static_cast<CCTile3DButton *>(profileTile), practiceTile, leaderboardsTile, helpTile, settingsTile})
    {
        sideMenuTiles.add(tile);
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

    // Asked last: a profile that cannot be had greys the tile at once, and the fades above
    // would otherwise reset its colour.
    profileTile->bufferInfo(2, false);

    showMenu();
    updateScrollLimits();
    lockCameraView();
}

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
    for (int i = 0; i < menuTiles.count; ++i)
    {
        CCTile3DButton *tile = menuTiles.get<CCTile3DButton>(i);
        tile->setColourAlpha(1.0f, true);
        tile->enabled = true;
    }
}

void ScenePlayScreen::layoutMenu()
{
    const float Wc = camera->cameraWidth;
    const float Hc = camera->cameraHeight;
    const float W = panelWidth();

    // The panel slides in from the right until its right edge meets the view's.
    sideBackground->setPosition(Wc * 0.5f + sideBackground->collisionBounds.x, 0.0f, 0.0f);
    sideBackground->moveByX(-fullWidth(sideBackground));

    float stackHeight = 0.0f;
    for (int i = 0; i < sideMenuTiles.count; ++i)
    {
        stackHeight += fullHeight(sideMenuTiles.get<CCTile3DButton>(i));
    }
    const float top = Hc * 0.5f - profileTile->collisionBounds.y - std::min((Hc - stackHeight) * 0.5f, MaxTopMargin * Hc);
    profileTile->setPosition(Wc * 0.5f + profileTile->collisionBounds.x, top, 0.0f);
    profileTile->moveToX(sideBackground->getTargetPosition().x);

    CCTile3DButton *above = profileTile;
    for (CCTile3DButton *tile : {practiceTile, leaderboardsTile, helpTile, settingsTile})
    {
        tile->positionTileBelow(above);
        tile->setPositionX(Wc * 0.5f + tile->collisionBounds.x);
        above = tile;
    }

    arrowLeftTile->setPosition(-Wc * 0.5f + arrowLeftTile->collisionBounds.x, 0.0f, 0.0f);
    arrowRightTile->setPosition(Wc * 0.5f - arrowRightTile->collisionBounds.x - W, 0.0f, 0.0f);

    // Side by side, centred on the middle of the area left of the panel.
    const float o = MatchButtonsCentre * Wc;
    const float m = MatchButtonsGap * Wc;
    duelTile->setPosition(-o - m - duelTile->collisionBounds.x, MatchButtonsY * Hc, 0.0f);
    battleRoyaleTile->setPosition(m - o + battleRoyaleTile->collisionBounds.x, MatchButtonsY * Hc, 0.0f);

    for (int i = 1; i < sideMenuTiles.count; ++i)
    {
        CCTile3DButton *tile = sideMenuTiles.get<CCTile3DButton>(i);
        tile->moveByX(-fullWidth(tile));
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
    for (int i = 0; i < sideMenuTiles.count; ++i)
    {
        snapToTarget(sideMenuTiles.get<CCTile3DButton>(i));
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
    for (int i = 1; i < sideMenuTiles.count; ++i)
    {
        CCTile3DButton *tile = sideMenuTiles.get<CCTile3DButton>(i);
        tile->moveByX(fullWidth(tile));
    }
    for (int i = 0; i < menuTiles.count; ++i)
    {
        CCTile3DButton *tile = menuTiles.get<CCTile3DButton>(i);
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
    playerView->setParent(this);
    gEngine->addScene(playerView);
}

void ScenePlayScreen::closePlayerView()
{
    if (playerView)
    {
        ScenePlayerView *view = playerView;
        playerView = nullptr;
        view->deleteLater();
        // The engine deletes it later, perhaps after this screen: it must not call back here.
        view->setParent(nullptr);
    }
}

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
        profileScene = nullptr;
        overlay->close();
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
    const char *shown = profileTile->textModel->getText();
    if (text == (shown ? shown : ""))
    {
        return;
    }
    if (profileTile->enabled)
    {
        profileTile->setTextAlpha(0.0f, false);
        profileTile->setTextAlpha(NameAlpha, true);
    }
    profileTile->setText(text.buffer, false);
}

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
