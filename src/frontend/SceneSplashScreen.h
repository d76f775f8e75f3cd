#pragma once

#include "engine/CCTypedList.h"
#include "scene/CCSceneAppUI.h"

class CCUpdater;

class CCTile3DButton;

// The versus overlay shown while a match is set up: player 1's blue stripe slides in from the
// right and player 2's red stripe from the left, each carrying the character's cropped picture
// and the country's flag, with a "vs" emblem between them. The game flow fills each half in as
// the players become known and hides both when the match starts. It takes no touches.
class SceneSplashScreen : public CCSceneAppUI
{
public:
    // Every tile is an object of this scene and deleted with it.
    CCTile3DButton *anchorStripe = nullptr;  // undrawn; the reference the stripes are placed by
    CCTile3DButton *player1Stripe = nullptr; // blue, with two dark stripes as child objects
    CCTile3DButton *player2Stripe = nullptr; // red, likewise
    CCTile3DButton *versusTile = nullptr;
    CCTile3DButton *player1Image = nullptr;
    CCTile3DButton *player2Image = nullptr;
    CCTile3DButton *player1Flag = nullptr;
    CCTile3DButton *player2Flag = nullptr;
    bool player1Shown = false;
    bool player2Shown = false;
    CCTypedList<CCUpdater> timers; // CCTimers, owned: the delayed slide-ins, stepped with the scene

    SceneSplashScreen();
    ~SceneSplashScreen() override;

    void destruct() override;
    void setup() override;
    bool updateScene(const CCFrameTime *time) override;
    // A new window shape fits the shown pictures again below the top lines.
    void refreshCameraView() override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;

    // Character type, two-letter country code (may be null) and the delay before the picture
    // and the flag move in. Nothing happens while that half is already shown.
    void showPlayer1(const char *type, const char *country, float delay);
    void showPlayer2(const char *type, const char *country, float delay);
    // Both halves (1.0 s and 1.25 s delays) and the "vs" emblem.
    void showPlayers(const char *type1, const char *country1, const char *type2, const char *country2);
    // Cancels pending slide-ins and sends every piece off screen; the halves can be shown again.
    void hidePlayers();

private:
    // Scales a character picture down, when needed, so that from its bottom edge at bottomY it
    // stays below the lines at the top of the view; it stands on bottomY.
    void fitPicture(CCTile3DButton *picture, float bottomY);
    // The UI camera's view width.
    float viewWidth() const;
    void deleteTimers();
    void startTimer(float delay, CCTile3DButton *image, float imageSide, CCTile3DButton *flag, float flagSide);
};
