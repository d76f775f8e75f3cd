#pragma once

#include "engine/CCText.h"
#include "engine/CCTypedList.h"
#include "game/GameServerLink.h"
#include "multiplayer/ServerUpdateLimits.h"
#include "scene/CCSceneAppUI.h"

class CCJSONCallback;
class CCLambdaCallback;
struct MultiplayerService;

class CCTextCallback;
struct json_t;
struct CCVector3;

// Keeps the game connected to a game server: asks the lobby for a server, loads the server's
// page into the hidden JavaScript view, logs in through the page's client, polls the page every
// frame while the bridge is idle, and hands what the server queued to the listeners below. An
// invisible scene (its camera draws nothing); exactly one exists (gMultiplayerManager).
class SceneMultiplayerManager : public CCSceneAppUI, public GameServerLink
{
public:
    SceneMultiplayerManager();
    ~SceneMultiplayerManager() override;

    bool updateScene(const CCFrameTime *time) override;
    void appPaused() override;
    void appResumed() override;

    // Reopens the known server's page (up to five times in a row), else asks the lobby.
    void serverConnect();
    // serverConnect() again in 3 s.
    void requestServerConnect();
    void detectGeoLocation();
    // Page loaded, connected, and logged in: the game flow's commands may be sent.
    bool isReady() const;
    // Ends the session on the page (when loaded) and tells the disconnect listeners.
    void forceDisconnect();

    // Reports to the server; each is sent only while the page is loaded and connected, walk and
    // shoot orders only during an online match.
    // The arena reaches them through gGameServerLink, which points here while the manager lives.
    void sendPickup(const char *playerID, const char *pickupType, const char *pickupID) override;
    void sendShootAt(const char *targetID) override;
    // location: x and z normalised to the arena's half extents.
    void sendGotoLocation(const CCVector3 &location) override;
    void sendAttackDamage(const char *victimID, const char *attackerID, int amount) override;

    // A page-load report ([0] URL): success resets the session, failure retries in 3 s.
    void pageLoaded();
    // A script's result text; acts on the JSON array that a poll answers with.
    void handleResult(const char *result);

    int connectAttempts = 4;
    // Lobby requests that failed since a game server's page last loaded: while above zero no
    // game server can be reached, and the flow says so.
    int lobbyFailures = 0;
    int disconnectCount = 0;
    float lastAliveTime = 0.0f;
    bool connected = false;
    CCText loginID;
    CCText geoReply;
    CCText countryCode;
    // 0 not connected, 1 connected and waiting to log in, 2 login sent, 3 logged in.
    int loginState = 0;
    CCTypedList<MultiplayerService> services; // owned MultiplayerService

    // Owned by whoever registered them (the game flow), which removes its own entries before
    // deleting them. Login and disconnect listeners are CCLambdaCallbacks; update listeners are
    // CCJSONCallbacks whose json is the update's "data" value while they run.
    CCTypedList<CCLambdaCallback> loginListeners;
    CCTypedList<CCLambdaCallback> disconnectListeners;
    CCTypedList<CCJSONCallback> updateListeners;

private:
    void openGamePage();
    void runScript(const char *script);
    // One message of a poll's answer, by its "id".
    void handleMessage(const json_t *message);
    void handleDisconnected();
    // A game update's data for the update listeners, once it is within the limits.
    void handleGameUpdate(json_t *data);
    void handleServices(const json_t *list);
    void runListeners(const CCTypedList<CCLambdaCallback> &listeners);

    // What the answers may make the game hold.
    ServerUpdateLimits limits;
    // Registered with the app manager's lists; owned here.
    CCTextCallback *loadedListener = nullptr;
    CCTextCallback *resultListener = nullptr;
};

// The one connection, or null.
extern SceneMultiplayerManager *gMultiplayerManager;
// The game server's host (and port) as the lobby named it; empty until the first lobby reply.
// Outlives the manager.
extern CCText serverAddress;
