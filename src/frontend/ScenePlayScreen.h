#pragma once

#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "scene/CCSceneAppUI.h"

#include <vector>

class CCTile3DButton;
class ScenePlayerView;
class SceneProfile;
class SceneSettings;
class TileProfile;

// The main menu while no match runs: a side panel on the right with the player's profile tile
// and the practice, leaderboards and help buttons, two arrows that switch the character, and
// the two match buttons. Every button forwards to the game flow (gPlayFlow); the screen holds
// no game state.
class ScenePlayScreen : public CCSceneAppUI
{
public:
    // Child scenes, owned by this scene; null when not shown.
    ScenePlayerView *playerView = nullptr;
    SceneProfile *profileScene = nullptr;
    SceneSettings *settingsScene = nullptr;

    // All objects of this scene.
    CCTile3DButton *sideBackground = nullptr;
    TileProfile *profileTile = nullptr;
    CCTile3DButton *practiceTile = nullptr;
    CCTile3DButton *leaderboardsTile = nullptr;
    CCTile3DButton *helpTile = nullptr;
    CCTile3DButton *settingsTile = nullptr;
    CCTile3DButton *arrowLeftTile = nullptr;
    CCTile3DButton *arrowRightTile = nullptr;
    CCTile3DButton *duelTile = nullptr;
    CCTile3DButton *battleRoyaleTile = nullptr;

    bool profileLoaded = false;
    // The name as set, one word a line; what the tile shows is this fitted to its width.
    CCText profileName;
    CCTypedList<CCTile3DButton> sideMenuTiles; // profile, practice, leaderboards, help: they slide in with the panel
    CCTypedList<CCTile3DButton> menuTiles;     // those, the arrows and the match buttons: they fade in and out

    ScenePlayScreen();

    void setup() override;
    void deleteLater() override;
    void deletingChild(CCSceneBase *child) override;
    void refreshCameraView() override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;

    void showMenu();
    void hideMenu();
    void showPlayerView(const char *characterType);
    void closePlayerView();
    void openProfile();
    void closeProfile();
    // The settings overlay (ScenePlayScreenSettings.cpp).
    void openSettings();
    void closeSettings();
    // Shown on the profile tile with spaces as line breaks, until the real profile is loaded.
    void setProfileName(const char *name);
    // The player's own placeholder face, the one every other screen shows for that id.
    void showProfileFace(const char *userID);
    // Reloads the signed-in player's profile tile (after a sign-in).
    void loadProfile();

    // The side panel's share of the view width; the flow keeps its corner tiles off it.
    static constexpr float PanelShare = 0.2f;
    // The side panel's width: a fifth of the view.
    float panelWidth() const;

private:
    // The steps of setup(), each for the panel's width W.
    void createSidePanel(float W);
    void createProfileTile(float W);
    void createMenuButtons(float W);
    CCTile3DButton *createSettingsTile(float width);
    // Lists the tiles the menu fades and lays out, and starts them hidden.
    void collectMenuTiles();
    bool menuShown = false;
    std::vector<float> sideMenuWidths; // each side tile's width when the view is tall enough
    // The player view's part of the window (x, y, width, height from the top left), set by
    // layoutMenu: the whole left part until then.
    float playerViewArea[4] = {0.0f, 0.0f, 0.8f, 1.0f};
    // Places the menu off screen to the right and starts the panel sliding in.
    void layoutMenu();
    // Shrinks the side column to the view's height when it would not fit.
    void fitSideColumn(float viewHeight);
    void layoutPlayerView();
    // Fits profileName into the tile's picture (smaller letters, then "...").
    void fitProfileName();
};
