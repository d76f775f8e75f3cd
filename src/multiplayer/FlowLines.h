#pragma once

#include "multiplayer/FlowState.h"

#include <functional>

class CCSceneAppUI;
class CCTile3DButton;
class FlowMenus;

// The flow's own tiles over every screen: the status line at the bottom, the score, broadcast
// and server-status lines down the top left corner, the back and info buttons, the help card
// and the country flag. They are tiles of the flow's scene, which owns and deletes them; this
// class makes them, lays them out with the view and shows or hides them as the state changes.
// What the lines say is the flow's to decide.
class FlowLines
{
public:
    static constexpr float statusLineHeight = 0.0725f; // of the view height

    // menus: the boards' rows are kept clear of the lines.
    FlowLines(CCSceneAppUI &scene, FlowMenus &menus);

    // Sizes the view to the theme's background picture and makes the tiles; a tap on the back
    // or info button runs the function given for it.
    void create(std::function<void()> onBack, std::function<void()> onInfo);
    // The lines and buttons to their corners of the view.
    void layout();
    // The status line at the bottom edge for the state's screen: left of the menu while it is
    // open, between the HUD's rows in a match, clear of the info button on the idle screen;
    // false before the tiles exist.
    bool placeStatusLine(FlowState state);
    // The flow entered `to` from `from`: the buttons and the flag follow.
    void stateChanged(FlowState to, FlowState from);

    // An empty text shows as a blank line (a text tile needs a character).
    void setStatus(const char *text);
    void setScore(const char *text);
    void setMessage(const char *text);
    void setStatusMessage(const char *text);

    // The help card over the whole view, or away again when it is shown.
    void toggleHelp();
    void hideHelp();
    // The country flag (made once, from the first path), shown if the state's screen has it.
    void showFlag(const char *path, FlowState state);
    // The idle screen and the menus show the flag; the arena and the results do not.
    static bool flagShownIn(FlowState state);

    // Tiles of the scene, null before create.
    CCTile3DButton *statusLine = nullptr;
    CCTile3DButton *scoreLine = nullptr;
    CCTile3DButton *messageLine = nullptr;
    CCTile3DButton *statusMessageLine = nullptr;
    CCTile3DButton *backButton = nullptr;
    CCTile3DButton *helpOverlay = nullptr; // null while hidden
    CCTile3DButton *flagTile = nullptr;    // null until the geo lookup names a flag
    CCTile3DButton *infoButton = nullptr;

private:
    static void setLineText(CCTile3DButton *line, const char *text);
    // The top lines at their own height, or smaller where that would run under the flag's or
    // the side panel's place.
    void fitTopLines();
    // Top right, or left of the menu's side panel while the menu is open; sliding there with
    // the panel, or at once when the view changed.
    void placeFlag(bool slide);

    CCSceneAppUI &scene;
    FlowMenus &menus;
    bool menuOpen = false; // the side panel takes the right edge
    // The top lines' own text heights, in view units.
    float scoreLineHeight = 0.0f;
    float messageLineHeight = 0.0f;
    float statusMessageLineHeight = 0.0f;
};
