#pragma once

#include <jansson.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/CCTypedList.h"
#include "frontend/LeaderboardBoard.h"
#include "scene/CCSceneAppUI.h"

class CCTile3DButton;

// The daily, weekly and all-time leaderboards from the game server, one shown at a time as a
// vertically scrolling list of rows (rank, flag, photo, name, platform, wins/losses) under
// three tabs. The game flow opens and closes it, forwards the server's entries, and reads the
// all-time board as its directory of known players for the versus splash.
class SceneLeaderboards : public CCSceneAppUI
{
public:
    static constexpr int BoardCount = 3; // 0 daily, 1 weekly, 2 all time

    LeaderboardBoard boards[BoardCount];
    // Players the all-time board no longer shows, still known by id (their last figures).
    std::unordered_map<std::string, std::unique_ptr<LeaderboardEntry>> knownPlayers;
    int currentBoard = 0;
    // Tiles are objects of this scene and deleted with it.
    CCTile3DButton *recordTile = nullptr; // one player's wins and losses, centred
    // What the row colours mean, on a line above the tabs: green and red rows won or lost
    // since the last update.
    CCTile3DButton *wonLegend = nullptr;
    CCTile3DButton *lostLegend = nullptr;
    CCTile3DButton *dailyTab = nullptr;
    CCTile3DButton *weeklyTab = nullptr;
    CCTile3DButton *allTimeTab = nullptr;
    CCTile3DButton *emptyTile = nullptr; // "no results yet", over an empty board
    CCTypedList<CCTile3DButton> tabs;    // the three tabs in board order, not owned
    bool shown = false;                  // between show() and hide()
    // From the opening until the player scrolls, the list keeps the player's own row in view.
    bool followingOwnRow = false;

    // Rows drawn at most: the server sends the best 50 and the player's own, and a list of
    // thousands would cost more tiles than a frame can make.
    static constexpr int MaxShownRows = 100;

    SceneLeaderboards();
    ~SceneLeaderboards() override;

    void destruct() override;
    void setup() override;
    bool handleTouches(const CCFrameTime *time) override;
    bool startDragIfMoved(CCScreenTouch &touch, float delta[2]) override;
    bool touchCameraRotating(float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void updateScrollLimits() override;
    void lockCameraView() override;
    // A new window shape: the open board's rows are made again at the new sizes, in place.
    void refreshCameraView() override;

    // Shows the tabs and the current board's rows. Opening asks the server for the board, so
    // that it shows the latest figures; showing again while open only lays the rows out anew.
    void show();
    // Hides the tabs and the record and removes the current board's rows.
    void hide();
    // Switches boards; the board already shown stays as it is.
    void selectBoard(int index);
    // Asks the server for the current board while the connection is up.
    void requestBoard();

    // The board an update's "type" names: "daily" 0, "weekly" 1, anything else 2.
    static int boardIndexOf(const json_t *update);
    static const char *boardName(int index);
    // Merges one server entry into a board; an index out of range is ignored.
    void addEntry(int boardIndex, const json_t *json);
    // Merges a whole leaderboard reply (its array of entries) into a board. A reply is the
    // whole board as the server sees it now, so rows it leaves out go (a new day's or week's
    // board replaces the last one's). Players who leave the all-time board stay known to
    // findEntry and countryCodeOf, the directory of the players met in matches.
    void addEntries(int boardIndex, const json_t *entries);
    LeaderboardEntry *findEntry(int boardIndex, const char *userID) const;
    // The all-time board's country code of the player ("" when unknown), or null when the player
    // is not on it. Valid until the next addEntry.
    const char *countryCodeOf(const char *userID) const;
    // The player's wins and losses centred at height y, faded in; nothing for unknown players.
    void showPlayerRecord(float y, const char *userID);
    // The list starts below this fraction of the window from its top (the flow's score and
    // online lines), so that its rows never scroll over them.
    void keepClearAbove(float top);

private:
    float viewWidth() const;
    float viewHeight() const;
    // The unit of every size in a row: the view's height, but no more than a tall window's
    // width allows, since the columns are spaced by the width.
    float rowUnit() const;
    // Rows at rest never end cut by the view's bottom edge: it falls midway between two rows.
    // The highest look-at of the list (the top of the scroll range)...
    float topLookAt() const;
    // ...and, lower by whole rows, the one that also shows the player's own row.
    float ownRowLookAt() const;
    void followOwnRow();
    void createRow(LeaderboardEntry &entry);
    void fillRow(LeaderboardEntry &entry, int index, const LeaderboardEntry *previous);
    // The steps of fillRow(): the row's texts and flag; its colours after a win or a loss (and
    // the player's own row flashing); and its move to below the previous row.
    void fillRowTexts(LeaderboardEntry &entry, int index);
    void colourRow(const LeaderboardEntry &entry, bool created);
    void placeRow(const LeaderboardRow &row, const LeaderboardEntry *previous);
    void fitNameText(LeaderboardRow &row, const char *name);
    void deleteRow(LeaderboardEntry &entry);
    void layoutTabs();
    void showEmptyText(bool empty);
    // Scrolls by wheel notches while the list is open and the pointer is over it.
    void scrollByWheel();
};
