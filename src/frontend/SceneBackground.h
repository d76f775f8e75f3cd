#pragma once

#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "scene/CCSceneAppUI.h"

#include <vector>

class CCCameraAppUI;
class CCTile3DButton;

// The theme's full-screen picture behind every menu, and the feed of server messages in the
// top-left corner. A tap on the picture leaves the idle screen.
class SceneBackground : public CCSceneAppUI
{
public:
    static constexpr int maxFeedLines = 20;
    // Longest name and message a feed line shows; longer ones are cut.
    static constexpr int maxFeedTextLength = 96;
    // Shares of the view height, from its top edge: the score, online and message lines take
    // the first; the feed runs from six of its lines down to the second. The menus keep their
    // pictures and models below each.
    static constexpr float topLinesShare = 0.14f;
    static constexpr float textAreaShare = 0.36f;
    // Share of the view width a feed line may take: it stops short of the play screen's panel.
    static constexpr float feedWidthShare = 0.78f;

    CCTile3DButton *backgroundTile = nullptr; // an object of this scene
    CCTypedList<CCTile3DButton> feedLines;    // oldest first; objects of this scene
    std::vector<CCText> feedTexts;            // each line's whole text, before it is fitted to the view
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
    // The picture covers the whole view whatever its shape, keeping its proportions (centred,
    // cut at two edges when the window's shape differs from the picture's).
    void layoutBackground();
    // The oldest line that fits at the top left, six lines down from the top edge; the newer
    // ones below it, down to textAreaShare of the view. Older lines wait hidden.
    void layoutFeed();
    // The line's whole text at the given letter height, cut with "..." short of the panel.
    void showFeedText(int index, float lineHeight);
};
