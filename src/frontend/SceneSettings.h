#pragma once

#include "engine/CCKeyboard.h"
#include "scene/CCSceneAppUI.h"

#include <string>

class CCTile3DButton;
struct CCColour;

// The settings overlay the play screen opens from its side panel: effects and music volume,
// mute when the window is not focused, full screen, the key of every action and a row that
// puts the default keys back. A change applies at once and is saved (CCUserSettings). Tapping
// a volume row's left half lowers it, the right half raises it; tapping a switch flips it. By
// keys: up and down choose a row, left and right change it, Return flips or presses it;
// Backspace, the back row or a tap on the backdrop closes.
//
// A key row shows the action's two keys; left and right choose one, and Return (or a tap on
// that half of the row) waits for the new key. A key another action has is swapped: that
// action takes the old key. It is refused when it is the other action's only key and there
// is no old key to give it, and so is a key the game has no name for. Backspace while waiting
// keeps the old key. The line under the rows says what happened.
class SceneSettings : public CCSceneAppUI
{
public:
    enum Row
    {
        RowEffects,
        RowMusic,
        RowMuteUnfocused,
        RowFullScreen,
        RowKeysFirst, // one row per CCKeyboard::Key, in its order
        RowDefaultKeys = RowKeysFirst + CCKeyboard::KeyCount,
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
    void refreshCameraView() override;
    bool handleBackButton() override;

    // Changes a row by a step: a volume goes up or down, a switch flips.
    void change(int row, int direction);
    // Starts waiting for the new key of a key row's slot.
    void startKeyChange(int row, int slot);
    // The key pressed while waiting: bound, swapped or refused, and said in the status line.
    void keyPressed(int code);
    void close();

    bool isWaitingForKey() const { return waitingRow >= 0; }
    const std::string &statusText() const { return status; }

    bool open = true;
    int selected = RowEffects;
    int selectedSlot = 0;
    CCTile3DButton *shadeTile = nullptr;
    CCTile3DButton *rows[RowCount] = {};
    CCTile3DButton *keysTile = nullptr;  // the status lines' backing
    CCTile3DButton *statusLines[2] = {}; // the status text, a line each

private:
    void readKeys();
    void refreshRows();
    void rowText(int row, char *out, int size) const;
    void setStatus(const std::string &text, const CCColour &colour);
    void saveSettings();
    void layout();
    void addShade();
    void addRow(int row);
    void rowTapped(int row, const CCTile3DButton &tile);
    void addStatusLines();
    void placeStatusLines();
    float statusTextHeight() const;

    int waitingRow = -1;
    std::string status;
    float rowHeight = 0.0f;
};
