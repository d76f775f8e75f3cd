#pragma once

#include "scene/CCSceneAppUI.h"

class CCTile3DButton;

// The settings overlay the play screen opens from its side panel: effects and music volume,
// mute when the window is not focused, full screen, and the keys. A change applies at once and
// is saved (CCUserSettings). Tapping a volume row's left half lowers it, the right half raises
// it; tapping a switch flips it. By keys: up and down choose a row, left and right change it,
// Return flips or presses it; Backspace, the back row or a tap on the backdrop closes.
class SceneSettings : public CCSceneAppUI
{
public:
    enum Row
    {
        RowEffects,
        RowMusic,
        RowMuteUnfocused,
        RowFullScreen,
        RowBack,
        RowCount,
    };

    SceneSettings();

    void setup() override;
    bool updateScene(const CCFrameTime *time) override;
    bool touchMoving(CCScreenTouch &touch, const float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void lockCameraView() override;
    bool handleBackButton() override;

    // Changes a row by a step: a volume goes up or down, a switch flips.
    void change(int row, int direction);
    void close();

    bool open = true;
    int selected = RowEffects;
    CCTile3DButton *shadeTile = nullptr;
    CCTile3DButton *rows[RowCount] = {};
    CCTile3DButton *keysTile = nullptr;

private:
    void readKeys();
    void refreshRows();
    void rowText(int row, char *out, int size) const;
    void layout();
};
