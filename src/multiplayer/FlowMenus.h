#pragma once

#include "game/GameFlowInterface.h"
#include "multiplayer/FlowState.h"

#include <deque>
#include <string>
#include <utility>

class CharacterPlayer;
class SceneBackground;
class SceneLeaderboards;
class ScenePlayScreen;
class SceneSplashScreen;
struct json_t;

// The front-end scenes the flow drives: background (with the news feed), versus splash, play
// screen and leaderboards. It creates them into the engine's scene list, which owns and
// deletes them; release marks them for that. They follow the flow's state (stateChanged) and
// show what the server sends for them (boards, the match's players, the feed).
class FlowMenus
{
public:
    // News lines remembered to recognise the news a login sends again after a reconnect.
    static constexpr int feedMemory = 32;

    // Adds background, splash, play screen and leaderboards to the engine, in that order
    // (without an engine there are no menus).
    FlowMenus();
    ~FlowMenus();
    FlowMenus(const FlowMenus &) = delete;
    FlowMenus &operator=(const FlowMenus &) = delete;

    // Marks the scenes for the engine to delete and forgets them; safe to run twice.
    void release();

    // The flow entered `to` from `from`: the menus show and hide themselves for it. The play
    // screen shows characterType when the menu opens.
    void stateChanged(FlowState to, FlowState from, const char *characterType);

    // The idle picture: no menu, the background, the theme's pair on the splash.
    void showIdlePair(const char *player1Type, const char *player2Type);
    void hideVersus();
    // The splash shows the other half of the versus picture (an older introduction).
    bool showsOtherSide(bool playerSide) const;
    // One half of the versus splash, its flag and the player's record beside its stripe;
    // nothing when that half is up already.
    void showVersusSide(CharacterPlayer *character, bool playerSide);
    // The players of a "loadGame": into the directory of players met, and both on the splash.
    void showMatchPlayers(const json_t *players);
    // A board the server sent; shown at once on the results screen.
    void showBoard(const json_t *update, const json_t *entries, bool resultsShown);
    void requestBoard();
    bool findLeaderboardEntry(const char *userID, GameFlowInterface::PlayerEntry &entry) const;
    // The guest name and face of a fresh login on the play screen.
    void showGuest(const char *loginID);

    // News lines for the background's feed (a JSON array of [name, text] pairs).
    void addFeed(const json_t *lines);
    // After a reconnect the next feed is the server's recent news again.
    void resyncFeed();

    // Not owned: scenes of the engine's list, null once released.
    SceneBackground *background = nullptr;
    SceneSplashScreen *splash = nullptr;
    ScenePlayScreen *playScreen = nullptr;
    SceneLeaderboards *leaderboards = nullptr;

private:
    void openMenu(const char *characterType);
    void showResults();

    bool feedResync = false;
    std::deque<std::pair<std::string, std::string>> shownFeed; // name, text; oldest first
};
