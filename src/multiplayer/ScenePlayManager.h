#pragma once

#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "frontend/PlayFlowInterface.h"
#include "game/GameFlowInterface.h"
#include "multiplayer/ArenaHost.h"
#include "multiplayer/FlowConnection.h"
#include "multiplayer/FlowLines.h"
#include "multiplayer/FlowMenus.h"
#include "multiplayer/FlowState.h"
#include "multiplayer/GameUpdateDispatcher.h"
#include "multiplayer/MenuKeyControl.h"
#include "multiplayer/MultiplayerGameFlow.h"
#include "multiplayer/QueueClient.h"
#include "multiplayer/ServerRegistration.h"
#include "scene/CCSceneAppUI.h"

class CharacterPlayer;
class SceneGameDirevezod;
struct json_t;

// Runs the front end and the life of a match: the idle screen, the play menu, queueing for a
// duel or a battle royale, practice against the computer, loading a match, the versus splash,
// the arena, the results and the way back. Its parts (below) do the jobs: the menus, the arena,
// the server's lines, the game updates, the connection's listeners, the menu keys; this class
// holds the state, tells the menus and its own lines of every change (setState), and keeps the
// status line. The theme managers derive from it and supply the characters. One exists
// (gScenePlayManager); it publishes itself to the menus (gPlayFlow), the arena (gGameFlow) and
// the connection (gMultiplayerGameFlow).
class ScenePlayManager : public CCSceneAppUI,
                         public GameFlowInterface,
                         public MultiplayerGameFlow,
                         public PlayFlowInterface
{
public:
    static constexpr float loadDelay = 2.0f;
    static constexpr float practiceArenaSize = 500.0f;
    // How long a notice (a match that ended unasked) holds the status line.
    static constexpr float noticeSeconds = 8.0f;

    ScenePlayManager();
    ~ScenePlayManager() override;

    void destruct() override;
    void setup() override;
    // The back button tile, the HUD's back button and the Back key all come here.
    bool handleBackButton() override;
    bool updateScene(const CCFrameTime *time) override;
    void deletingChild(CCSceneBase *child) override;
    void refreshCameraView() override;
    // The flow's own lines and buttons stay put: a drag goes on to the menus below (the list).
    bool touchCameraMoving(CCScreenTouch &touch, float x, float y) override;
    bool touchReleaseSwipe(CCScreenTouch &touch) override;
    void appPaused() override;

    // Theme: hides the menu and shows the background with the theme's idle pair.
    virtual void showIdleScreen() = 0;
    virtual void refreshStatus();
    // One server game update ("data" of a game-update message).
    virtual void handleUpdate(json_t *update);
    virtual void enterArena(SceneGameDirevezod *newArena);
    // Theme: the local player and the computer opponent of a practice match.
    virtual void createPracticePlayers(SceneGameDirevezod &practiceArena) = 0;

    // PlayFlowInterface: what the menus ask.
    void startFromIdle() override;
    void queueDuel() override;
    void queueBattleRoyale() override;
    void startPractice() override;
    void openResults() override;
    void showHelp() override;
    void hideHelp() override;
    // Theme: steps the character along its cycle.
    void switchCharacter(int direction) override = 0;
    void leaveQueue() override;
    void registerFacebook() override;
    void refreshFacebookProfile() override;
    void requestLeaderboards(const char *period) override;
    const char *localPlayerID() const override;

    // GameFlowInterface: what the arena asks.
    void showVersusOpponent(CharacterPlayer *character) override;
    void showVersusPlayer(CharacterPlayer *character) override;
    void hideVersus() override;
    void gameOver(bool won) override;
    void endGame() override;
    bool findLeaderboardEntry(const char *userID, PlayerEntry &entry) override;

    // MultiplayerGameFlow: what the connection asks.
    void showFlag(const char *path) override;
    bool isOnlineMatch() const override;

    FlowState state() const;
    // The running match, or null.
    SceneGameDirevezod *arena() const;

    // gameID null for practice; type "1vs1" or "BattleRoyale"; the arena arrives 2 s later.
    void loadGame(const char *gameID, const char *type, float size);
    void backToIdle();
    void openMenu();
    void closeResults();
    // Re-evaluates the flow after a login or any connection change.
    void onLoggedIn();
    void onDisconnected();
    void joinDuelQueue();
    void joinBattleRoyaleQueue();
    // The practice content (obstacles, fighters, pickups, the computer) in an arena without a
    // game id; clears the status line once both fighters stand (unless queued).
    void buildPractice(SceneGameDirevezod &practiceArena);
    void setStatus(const char *text);
    // What the status line shows: a notice while one lasts, else the status text, except that
    // "connecting" tells the player when no game server can be reached.
    const char *shownStatus() const;
    // A message about something that happened to the player unasked (a match that ended): it
    // holds the status line for noticeSeconds, then the status shows again.
    void showNotice(const char *text);
    // Out of the battle royale line (on the server too), back in the menu; nothing when the
    // player is not in it.
    void leaveBattleRoyaleLine();
    // An online match that cannot go on: the arena goes, the menu opens with the notice.
    void abandonOnlineMatch(const char *reason);
    void showBattleRoyaleCount();
    // The status line in the battle royale line: the server's news of the line (players,
    // countdown) or that it waits for players.
    void showLineStatus();
    // What the status message line shows: the server's status, except in the battle royale
    // line, where the status line itself carries it.
    void refreshStatusMessageLine();

    // "Resources/<client id>/uimenu/ui_<client id>_<suffix>".
    static void themeMenuPath(CCText &path, const char *suffix);

    // The flow's parts, in the order they are made. Each is a plain member: it lives exactly as
    // long as the flow.
    FlowMenus menus;                     // makes the menu scenes; the engine's scene list owns them
    FlowLines lines{*this, menus};       // makes this scene's own tiles; the scene owns them
    ArenaHost arenaHost{*this};          // points at the arena; the engine's scene list owns it
    QueueClient queue;                   // the server's lines
    ServerRegistration registration;     // who the player is, once per login
    GameUpdateDispatcher updates{*this}; // the server's game updates
    FlowConnection connection{*this};    // owns the listeners it registers with the connection
    MenuKeyControl menuKeys{*this};      // the menus by keys
    CCTypedList<CCUpdater> timers;       // CCTimers, owned: the load delay

    CCText broadcastMessage;
    CCText statusMessage;
    CCText characterType;
    // The status line's text, as last set.
    CCText statusText;
    // The connection has failed to find any game server since it last reached one.
    bool serversUnreachable = false;
    CCText notice;
    float noticeUntil = 0.0f; // engine lifetime
    // Counts loadGame calls: a back request made before one is stale once it ran.
    int loadCount = 0;
    // The mode of the online match loading or running ("" for none or practice), which an
    // abandoned match queues for again.
    CCText onlineMode;

protected:
    // The result in a battle royale: the HUD says it and how to go on; a knocked-out player
    // leaves the fight, a winner is the last one standing.
    void battleRoyaleResult(bool won);
    // The leaderboards screen after a match (openResults is the menu's button).
    void showResults();
    // What the back button does from the state it was pressed in.
    void runBack(FlowState from);
    // Leaving a match by the back button.
    void leaveMatch();

    // For the themes. Moves type one step along cycle: forwards for direction <= 0, backwards
    // otherwise; a type that is not in the cycle stays.
    static void stepCycle(CCText &type, const char *const *cycle, int count, int direction);
    // After the character changed: back to the menu (not during a match), out of the queue,
    // and the player view shows the new character.
    void characterSwitched();
    // The menu background with the theme's idle pair on the splash.
    void showIdlePair(const char *player1Type, const char *player2Type);
    // A score of the broadcast's "scores": an integer or a decimal string, anything else -1.
    static const json_t *broadcastScores(const json_t *update);
    void setScoreLine(const char *text);

private:
    // The one place the state changes: the menus and the flow's own lines follow it.
    void setState(FlowState to);
    void stopTimers();
    // The state and the shown status line to the flow trace.
    void traceState() const;
    // A mode button: joins that queue from the menu, or leaves the queue the player is in.
    void pressModeButton(bool battleRoyale);
    // One side of the versus splash (the local player's or the opponent's).
    void showVersusSide(CharacterPlayer *character, bool playerSide);
    // The four global pointers at this flow, or (withdraw) at nothing where they were.
    void publish();
    void withdraw();
    // Everything the flow holds outside its own scene: timers, the arena, the menus, the
    // global pointers and the connection's listeners. Safe to run twice.
    void releaseFlow();
    // The status line for the state, and the status message line with it.
    void layoutStatusLine();
    // The info button: the project page in the system browser, its address on screen.
    void openProjectPage();
    // The status line says so while no game server can be found.
    void checkServersReachable();

    FlowState currentState = FlowState::Idle;
};

// The one game flow, or null.
extern ScenePlayManager *gScenePlayManager;
