#pragma once

class CCTile3DButton;
class ScenePlayManager;

// The menus by keys, read once a frame by the game flow. On the idle screen Return or Space
// starts; on the play screen left and right change the character, up and down move a
// highlight (the highlighted button stands out larger) through the menu's buttons, and Return
// presses the highlighted one as a tap would; Return closes the help card.
class MenuKeyControl
{
public:
    static constexpr float highlightScale = 1.12f;

    explicit MenuKeyControl(ScenePlayManager &flow);

    void update();
    // The highlighted button of the play screen, or null when the menu is not shown.
    CCTile3DButton *highlighted() const { return highlightTile; }

private:
    void moveHighlight(int steps);
    void setHighlight(CCTile3DButton *tile);

    ScenePlayManager &flow;
    CCTile3DButton *highlightTile = nullptr;
    int highlightIndex = 1; // in the play screen's menu tiles: the practice button first
};
