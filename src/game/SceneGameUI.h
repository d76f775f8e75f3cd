#pragma once

#include "game/GameHUDInterface.h"
#include "game/SceneArenaOverlay.h"

class CCTile3DButton;
class SceneGameDirevezod;
class TileProfile;

// The flat overlay drawn over an arena: a row per player (profile picture,
// flag, name, health icon and bar, fire icon and five charge tiles; row 0 the
// local player at the bottom left, row 1 the opponent mirrored at the bottom
// right), the back button and match timer at the top right, and one banner for
// "fight", "win" and "lose". It keeps the reported values through
// GameHUDInterface and shows them with tiles seen through its own camera. Only
// its tiles take touches: every other touch falls through to the arena below
// it.
class SceneGameUI : public SceneArenaOverlay, public GameHUDInterface
{
public:
    static constexpr float viewWidth = 100.0f;
    static constexpr int chargeTiles = 5;

    // The tiles of one row; all are objects of this scene.
    struct RowTiles
    {
        CCTile3DButton *countryFlag = nullptr;
        TileProfile *profileTile = nullptr;
        CCTile3DButton *nameLabel = nullptr;
        CCTile3DButton *healthIcon = nullptr;
        CCTile3DButton *healthBar = nullptr;
        CCTile3DButton *healthEnergy = nullptr;
        CCTile3DButton *fireIcon = nullptr;
        CCTile3DButton *fireCharge[chargeTiles] = {};
    };

    // Links itself with the arena both ways and creates its camera; the engine's
    // scene list owns it once added.
    explicit SceneGameUI(SceneGameDirevezod *arena);

    void destruct() override;
    void setup() override;
    void refreshCameraView() override;
    bool handleTwoTouches(CCScreenTouch &touch1, CCScreenTouch &touch2) override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchReleased(CCScreenTouch &touch, CCTouchAction action) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void lockCameraView() override;

    void showPlayer(int row, const char *userID) override;
    void hidePlayer(int row) override;
    void setHealth(int row, float ratio) override;
    void setFire(int row) override;
    void setCharge(int row, float charge) override;
    void setTimer(float seconds) override;
    void win() override;
    void lose() override;
    void fight() override;
    void showNotice(const char *text) override;

    // Places every tile for the current view size.
    void layout();

    // Gives the tile the flag of a country, sized to width; hides it when there
    // is no such flag.
    static void setCountryFlag(CCTile3DButton *tile, const char *countryCode, float width);

    RowTiles rowTiles[rowCount];
    CCTile3DButton *backButton = nullptr;
    CCTile3DButton *banner = nullptr;
    CCTile3DButton *timerLabel = nullptr;
    CCTile3DButton *noticeLabel = nullptr; // under the banner, stays
    int lastTimerValue;

private:
    void createRow(int row);
    void createProfileTile(int row, const char *user);
    // The player's name as every screen shows it (a guest as "Guest <id>").
    void setRowName(int row, const char *name, const char *userID);
    void layoutRow(int row);
    // Puts the energy over the bar, showing the first ratio of its image from the
    // bar's inner end.
    void fitEnergy(int row, float ratio);
    // Sizes a name's text to fit `room` (view units from the centre line outwards).
    void fitName(CCTile3DButton *name, float room) const;
    void placeTimer();
    void placeNotice();
    void showBanner(const char *file, float holdSeconds);
    float viewHeight() const;

    int bannerSerial = 0; // counts banners shown: a newer one cancels a fade
};
