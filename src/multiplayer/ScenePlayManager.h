#pragma once

#include "engine/CCList.h"
#include "engine/CCText.h"
#include "frontend/PlayFlowInterface.h"
#include "game/GameFlowInterface.h"
#include "multiplayer/MenuKeyControl.h"
#include "multiplayer/MultiplayerGameFlow.h"
#include "scene/CCSceneAppUI.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>

class CCJSONCallback;
class CCLambdaCallback;
class CCTile3DButton;
class CharacterPlayer;
class SceneBackground;
class SceneGameDirevezod;
class SceneLeaderboards;
class ScenePlayScreen;
class SceneSplashScreen;
struct json_t;

// Runs the front end and the life of a match: the idle screen, the play menu, queueing for a
// duel or a battle royale, practice against the computer, loading a match, the versus splash,
// the arena, the results and the way back. It owns the menus, listens to the server connection
// and applies the server's game updates. The theme managers derive from it and supply the
// characters. One exists (gScenePlayManager); it publishes itself to the menus (gPlayFlow), the
// arena (gGameFlow) and the connection (gMultiplayerGameFlow).
class ScenePlayManager : public CCSceneAppUI,
                         public GameFlowInterface,
                         public MultiplayerGameFlow,
                         public PlayFlowInterface
{
public:
    enum State
    {
        StateIdle = 0,
        StateMenu = 1,
        StateQueuedDuel = 2,
        StateQueuedBattleRoyale = 3,
        StateMatch = 4,
        StateMatchLeaving = 5, // treated as a match; nothing enters it
        StateResults = 6,
    };
    static constexpr float loadDelay = 2.0f;
    static constexpr float queuePatience = 30.0f; // seconds queued before practice starts
    static constexpr float practiceArenaSize = 500.0f;
    // The largest arena a server may ask for; anything bigger is refused with the match.
    static constexpr float maxArenaSize = 4000.0f;
    // How long a notice (a match that ended unasked) holds the status line.
    static constexpr float noticeSeconds = 8.0f;
    // Feed lines remembered to recognise the news a login sends again after a reconnect.
    static constexpr int feedMemory = 32;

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
    void registerDevice(const char *device);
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

    // The platform this client runs on, as the server's device records name it.
    static const char *devicePlatform();
    // "Resources/<client id>/uimenu/ui_<client id>_<suffix>".
    static void themeMenuPath(CCText &path, const char *suffix);

    CCList timers; // CCTimer, owned: the load delay

    SceneBackground *background = nullptr;     // scenes in the engine's list, deleted with the flow
    SceneSplashScreen *splash = nullptr;
    ScenePlayScreen *playScreen = nullptr;
    SceneLeaderboards *leaderboards = nullptr;

    // Objects of this scene.
    CCTile3DButton *statusLine = nullptr;
    CCTile3DButton *scoreLine = nullptr;
    CCTile3DButton *messageLine = nullptr;
    CCTile3DButton *statusMessageLine = nullptr;
    CCTile3DButton *backButton = nullptr;
    CCTile3DButton *helpOverlay = nullptr;
    CCTile3DButton *flagTile = nullptr;
    CCTile3DButton *infoButton = nullptr;

    int state = StateIdle;
    MenuKeyControl menuKeys{*this}; // the menus by keys
    bool needsRegistration = true;
    CCText broadcastMessage;
    CCText statusMessage;
    int queuePosition = 0;
    bool queued = false;
    bool queueTimerStarted = false;
    float queueStartTime = 0.0f;
    CCText characterType;
    // The running match: a scene of the engine's list whose parent is this flow.
    SceneGameDirevezod *arena = nullptr;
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
    // The next news feed after a login is the server's recent news: lines already shown are
    // not shown again.
    bool feedResync = false;
    std::deque<std::pair<std::string, std::string>> shownFeed; // name, text; oldest first

protected:
    // The lines of the dispatcher, one per key that needs more than one call.
    void handleLoadGame(json_t *update, const CCText &gameID);
    void handleAddPlayer(json_t *update, const CCText &userID);
    void handleRemovePlayer(const CCText &userID);
    void handleGameWon(json_t *update, const CCText &result);
    void handleLeaderboards(json_t *update, json_t *entries);
    void handleFeed(json_t *lines);
    void handleAbandoned();
    // The result in a battle royale: the HUD says it and how to go on; a knocked-out player
    // leaves the fight, a winner is the last one standing.
    void battleRoyaleResult(bool won);
    // The "loadGame" is one this game can play: a known type and a usable size.
    static const char *refusalOf(const char *type, float size);
    // The character becomes the computer's ("ai"), fighting the local player.
    void handOverToComputer(CharacterPlayer *character, bool active);
    void showBattleRoyaleCount();
    // The leaderboards screen after a match (openResults is the menu's button).
    void showResults();
    // The arena leaves without results (deferred delete) and is forgotten.
    void dropArena();
    // An online match that cannot go on: the arena goes, the menu opens with the notice.
    void abandonOnlineMatch(const char *reason);
    // The status line in the battle royale line: the server's news of the line (players,
    // countdown) or that it waits for players.
    void showLineStatus();
    // What the status message line shows: the server's status, except in the battle royale
    // line, where the status line itself carries it.
    void refreshStatusMessageLine();
    // What the back button does from the state it was pressed in.
    void runBack(int from);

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

    void stopTimers();
    // The state and the shown status line to the flow trace.
    void traceState() const;
    // A mode button: joins that queue from the menu, or leaves the queue the player is in.
    void pressModeButton(bool battleRoyale);
    // One side of the versus splash (the local player's or the opponent's), its country flag
    // and its record beside the stripe.
    void showVersusSide(CharacterPlayer *character, bool playerSide);
    // Everything the flow holds outside its own scene: timers, the arena, the menus, the
    // global pointers and the connection's listeners. Safe to run twice.
    void releaseFlow();
    void sendScript(const CCText &script);
    bool isReady() const;
    void layoutLines();
    void layoutStatusLine();
    // True when the connection exists and its login id equals id.
    static bool isLoginID(const char *id);

    // Registered with the connection's lists; owned here.
    std::unique_ptr<CCLambdaCallback> loginListener;
    std::unique_ptr<CCLambdaCallback> disconnectListener;
    std::unique_ptr<CCJSONCallback> updateListener;
};

// The one game flow, or null.
extern ScenePlayManager *gScenePlayManager;
