#pragma once

#include "engine/CCList.h"
#include "scene/CCSceneAppUI.h"

class CCCameraAppUI;
class CCText;
class CCTile3DButton;

// The theme's full-screen picture behind every menu, and the feed of server messages in the
// top-left corner. A tap on the picture leaves the idle screen.
class SceneBackground : public CCSceneAppUI
{
public:
    static constexpr int maxFeedLines = 20;
    // Longest name and message a feed line shows; longer ones are cut.
    static constexpr int maxFeedTextLength = 96;

    CCTile3DButton *backgroundTile = nullptr; // an object of this scene
    CCList feedLines;                         // CCTile3DButton, oldest first; objects of this scene
    bool feedVisible = false;

    SceneBackground();

    void setup() override;
    void refreshCameraView() override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;

    void showBackground();
    void hideBackground();
    // Adds the line "<name> text". Both come from other players: they are shown as text only,
    // cut to the lengths above, with line breaks and other control characters as spaces.
    void addFeedMessage(const char *name, const char *text);
    void setFeedVisible(bool visible);

    // "Resources/<theme>/uimenu/ui_<theme>_background.png" for this build's theme.
    static void backgroundPath(CCText &path);
    // Loads the background picture and makes the camera's view as wide as it is in pixels, so
    // that menu sizes follow the art. Without the picture the view keeps its width.
    static void fitCameraToBackground(CCCameraAppUI *camera);

private:
    // The oldest line at the top left, six lines down from the top edge; the others below it.
    void layoutFeed();
};
