#include "multiplayer/ScenePlayManager.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCEngine.h"
#include "engine/CCJSONCallback.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCTimer.h"
#include "frontend/SceneBackground.h"
#include "frontend/SceneLeaderboards.h"
#include "frontend/ScenePlayScreen.h"
#include "frontend/SceneSplashScreen.h"
#include "game/CharacterPlayer.h"
#include "game/GameHUDInterface.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "multiplayer/FlowTrace.h"
#include "multiplayer/ServerJSON.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ServerScripts.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"
#include "ui/TileProfile.h"

#include <jansson.h>

#include <initializer_list>
#include <string>

ScenePlayManager *gScenePlayManager = nullptr;

namespace
{
float engineLifetime()
{
    return gEngine ? gEngine->time.lifetime : 0.0f;
}

// A game update for the flow: hands the update's data to the dispatcher while the flow lives.
class UpdateCallback : public CCJSONCallback
{
public:
    explicit UpdateCallback(ScenePlayManager *owner)
        : owner(owner), ownerLazyPointer(owner->lazyPointer), ownerLazyID(owner->lazyID)
    {
    }

    void run() override
    {
        if (json && isLazyAlive(ownerLazyPointer, ownerLazyID))
        {
            owner->handleUpdate(json);
        }
    }

private:
    ScenePlayManager *owner;
    const CCLazyCallback *ownerLazyPointer;
    int ownerLazyID;
};

// The arena a loadGame asks for, made once the load delay is over.
SceneGameDirevezod *createArena(const std::string &gameID, bool online, const std::string &type, float size)
{
    const char *id = online ? gameID.c_str() : nullptr;
    if (type == "1vs1")
    {
        return new SceneGameDeathmatch(id, size);
    }
    if (type == "BattleRoyale")
    {
        return new SceneGameBattleRoyale(id, size);
    }
    return nullptr;
}
} // namespace

ScenePlayManager::ScenePlayManager()
{
    if (gEngine)
    {
        background = new SceneBackground();
        gEngine->addScene(background);
        splash = new SceneSplashScreen();
        gEngine->addScene(splash);
        playScreen = new ScenePlayScreen();
        gEngine->addScene(playScreen);
        leaderboards = new SceneLeaderboards();
        gEngine->addScene(leaderboards);
    }

    loginListener = std::make_unique<CCLazyFunctionCallback>(this, [this]() { onLoggedIn(); });
    disconnectListener = std::make_unique<CCLazyFunctionCallback>(this, [this]() { onDisconnected(); });
    updateListener = std::make_unique<UpdateCallback>(this);
    if (gMultiplayerManager)
    {
        gMultiplayerManager->loginListeners.add(loginListener.get());
        gMultiplayerManager->disconnectListeners.add(disconnectListener.get());
        gMultiplayerManager->updateListeners.add(updateListener.get());
    }

    gScenePlayManager = this;
    gGameFlow = this;
    gMultiplayerGameFlow = this;
    gPlayFlow = this;
}

ScenePlayManager::~ScenePlayManager()
{
    // destruct() normally ran already; a flow deleted without it still leaves nothing behind.
    releaseFlow();
}

void ScenePlayManager::destruct()
{
    releaseFlow();
    CCSceneAppUI::destruct();
}

void ScenePlayManager::releaseFlow()
{
    stopTimers();
    // The engine owns the scenes: marking them is enough, it deletes them in its next frame (or
    // on its own shutdown).
    if (arena)
    {
        SceneGameDirevezod *leaving = arena;
        arena = nullptr;
        // It may outlive this flow in the engine's list: it must not report back here.
        leaving->setParent(nullptr);
        leaving->deleteLater();
    }
    for (CCSceneBase *scene : std::initializer_list<CCSceneBase *>{leaderboards, playScreen, splash, background})
    {
        if (scene)
        {
            scene->deleteLater();
        }
    }
    leaderboards = nullptr;
    playScreen = nullptr;
    splash = nullptr;
    background = nullptr;

    if (gScenePlayManager == this)
    {
        gScenePlayManager = nullptr;
    }
    if (gGameFlow == this)
    {
        gGameFlow = nullptr;
    }
    if (gMultiplayerGameFlow == this)
    {
        gMultiplayerGameFlow = nullptr;
    }
    if (gPlayFlow == this)
    {
        gPlayFlow = nullptr;
    }
    if (gMultiplayerManager)
    {
        gMultiplayerManager->loginListeners.remove(loginListener.get());
        gMultiplayerManager->disconnectListeners.remove(disconnectListener.get());
        gMultiplayerManager->updateListeners.remove(updateListener.get());
    }
}

bool ScenePlayManager::isReady() const
{
    return gMultiplayerManager && gMultiplayerManager->isReady();
}

bool ScenePlayManager::isLoginID(const char *id)
{
    return gMultiplayerManager && CCText::equals(gMultiplayerManager->loginID.buffer ? gMultiplayerManager->loginID.buffer : "",
                                                 id ? id : "");
}

void ScenePlayManager::sendScript(const CCText &script)
{
    CCAppManagerBase::runWebJSScript(script.buffer);
}

void ScenePlayManager::stopTimers()
{
    timers.deleteObjects<CCTimer>();
}

void ScenePlayManager::setStatus(const char *text)
{
    statusText.set(text ? text : "");
    if (statusLine)
    {
        const char *shown = shownStatus();
        statusLine->setText(*shown ? shown : " ");
        layoutStatusLine();
    }
    traceState();
}

const char *ScenePlayManager::shownStatus() const
{
    if (!notice.isEmpty())
    {
        return notice.buffer;
    }
    if (serversUnreachable && statusText == "connecting")
    {
        return "no game server answers, retrying";
    }
    return statusText.buffer ? statusText.buffer : "";
}

void ScenePlayManager::showNotice(const char *text)
{
    notice.set(text ? text : "");
    noticeUntil = engineLifetime() + noticeSeconds;
    setStatus(statusText.buffer);
}

void ScenePlayManager::traceState() const
{
    FlowTrace::record(state, shownStatus());
}

const char *ScenePlayManager::devicePlatform()
{
#if defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "Mac";
#else
    return "Linux";
#endif
}

void ScenePlayManager::themeMenuPath(CCText &path, const char *suffix)
{
    path.set("Resources/");
    path.append(KORVELIN_CLIENT_ID);
    path.append("/uimenu/ui_");
    path.append(KORVELIN_CLIENT_ID);
    path.append("_");
    path.append(suffix);
}

// Front end states

void ScenePlayManager::backToIdle()
{
    state = StateIdle;
    if (!queued)
    {
        setStatus("tap to start");
    }
    showIdleScreen();
    if (flagTile)
    {
        flagTile->setTileScale(1.0f);
    }
    // Every idle screen offers the project page, not only the first.
    if (infoButton)
    {
        infoButton->setColourAlpha(1.0f, true);
        infoButton->enabled = true;
    }
    traceState();
}

void ScenePlayManager::startFromIdle()
{
    if (state == StateIdle)
    {
        openMenu();
    }
}

void ScenePlayManager::openMenu()
{
    if (state == StateMenu)
    {
        return;
    }
    if (background)
    {
        background->showBackground();
    }
    if (infoButton)
    {
        infoButton->setColourAlpha(0.0f, true);
        infoButton->enabled = false;
    }
    stopTimers();
    if (flagTile)
    {
        flagTile->setTileScale(1.0f);
    }
    state = StateMenu;
    setStatus("connecting");
    if (isReady())
    {
        onLoggedIn();
        if (queued)
        {
            joinDuelQueue();
        }
    }
    hideVersus();
    if (playScreen)
    {
        playScreen->showMenu();
        playScreen->showPlayerView(characterType.buffer ? characterType.buffer : "");
    }
    if (background)
    {
        background->setFeedVisible(true);
    }
    layoutStatusLine();
}

void ScenePlayManager::onLoggedIn()
{
    if (arena)
    {
        if (!arena->gameID.isEmpty())
        {
            // A new login cannot be in the old session's match.
            abandonOnlineMatch("connection lost: the match was abandoned");
            if (leaderboards)
            {
                leaderboards->requestBoard();
            }
            return;
        }
        setStatus("");
        return;
    }

    if (needsRegistration)
    {
        needsRegistration = false;
        if (playScreen && gMultiplayerManager)
        {
            CCText name;
            PlayerIdentity::guestName(name, gMultiplayerManager->loginID.buffer);
            playScreen->setProfileName(name.buffer);
            playScreen->showProfileFace(gMultiplayerManager->loginID.buffer);
        }
        registerDevice(devicePlatform());
        registerFacebook();
        if (leaderboards)
        {
            leaderboards->requestBoard();
        }
    }

    switch (state)
    {
    case StateMenu:
        setStatus("select game mode");
        break;
    case StateQueuedDuel:
        joinDuelQueue();
        break;
    case StateQueuedBattleRoyale:
        joinBattleRoyaleQueue();
        break;
    default:
        break;
    }
}

void ScenePlayManager::onDisconnected()
{
    needsRegistration = true;
    feedResync = true;
    // What the server said last (a line's countdown) is old news once it is gone.
    statusMessage.set("");
    refreshStatusMessageLine();
    // The server decides an online match: without it the fight cannot go on. Practice can.
    if (isOnlineMatch() || (state == StateMatch && !arena && !onlineMode.isEmpty()))
    {
        abandonOnlineMatch("connection lost: the match was abandoned");
    }
    if (state >= StateMenu && state <= StateMatchLeaving)
    {
        setStatus("connecting");
    }
}

void ScenePlayManager::dropArena()
{
    if (!arena)
    {
        return;
    }
    SceneGameDirevezod *leaving = arena;
    arena = nullptr;
    leaving->deleteLater();
}

void ScenePlayManager::abandonOnlineMatch(const char *reason)
{
    dropArena();
    onlineMode.set("");
    hideVersus();
    if (state == StateResults)
    {
        closeResults();
    }
    else
    {
        openMenu();
    }
    showNotice(reason);
}

// Queues

void ScenePlayManager::queueDuel()
{
    pressModeButton(false);
}

void ScenePlayManager::queueBattleRoyale()
{
    pressModeButton(true);
}

void ScenePlayManager::pressModeButton(bool battleRoyale)
{
    if (state == StateQueuedDuel || state == StateQueuedBattleRoyale)
    {
        // Pressing a mode button again cancels the queue, whichever it is.
        leaveQueue();
        stopTimers();
        setStatus("connecting");
        state = StateMenu;
        if (isReady())
        {
            onLoggedIn();
        }
        layoutStatusLine();
    }
    else if (state == StateMenu)
    {
        setStatus("connecting");
        if (isReady())
        {
            if (battleRoyale)
            {
                joinBattleRoyaleQueue();
            }
            else
            {
                joinDuelQueue();
            }
        }
    }
}

void ScenePlayManager::joinDuelQueue()
{
    queued = true;
    queueTimerStarted = false;
    if (!arena)
    {
        state = StateQueuedDuel;
    }
    CCText script;
    ServerScripts::registerPlayer(script, characterType.buffer ? characterType.buffer : "", "1vs1");
    sendScript(script);
    refreshStatus();
}

void ScenePlayManager::joinBattleRoyaleQueue()
{
    if (!arena)
    {
        state = StateQueuedBattleRoyale;
    }
    CCText script;
    ServerScripts::registerPlayer(script, characterType.buffer ? characterType.buffer : "", "BattleRoyale");
    sendScript(script);
    refreshStatus();
    showLineStatus();
}

void ScenePlayManager::showLineStatus()
{
    if (state != StateQueuedBattleRoyale)
    {
        return;
    }
    // The server tells the line's players how many wait and, once enough do, the seconds to
    // the start, every second: the line shows that news as it comes.
    setStatus(statusMessage.isEmpty() ? "waiting for players" : statusMessage.buffer);
}

void ScenePlayManager::leaveBattleRoyaleLine()
{
    if (state != StateQueuedBattleRoyale)
    {
        return;
    }
    // The battle royale line never sets `queued`: without this the server would keep the
    // player in it and later start a match nobody waits for.
    if (isReady())
    {
        CCText script;
        ServerScripts::unregisterPlayer(script);
        sendScript(script);
    }
    state = StateMenu;
    setStatus("connecting");
    if (isReady())
    {
        onLoggedIn();
    }
}

void ScenePlayManager::leaveQueue()
{
    leaveBattleRoyaleLine();
    if (queued)
    {
        queued = false;
        if (isReady())
        {
            CCText script;
            ServerScripts::unregisterPlayer(script);
            sendScript(script);
        }
        if (state == StateQueuedDuel)
        {
            setStatus("connecting");
            state = StateMenu;
            if (isReady())
            {
                onLoggedIn();
            }
            layoutStatusLine();
        }
    }
    queueTimerStarted = false;
}

void ScenePlayManager::refreshStatus()
{
    if (messageLine)
    {
        messageLine->setText(broadcastMessage.isEmpty() ? " " : broadcastMessage.buffer);
    }
    layoutLines();
    if (queued)
    {
        if (queuePosition != 0)
        {
            CCText text("queueing to play ");
            text.appendInt(queuePosition);
            setStatus(text.buffer);
        }
        else
        {
            setStatus("waiting for opponent");
        }
    }
}

bool ScenePlayManager::updateScene(const CCFrameTime *time)
{
    const bool result = CCSceneAppUI::updateScene(time);
    stepUpdaters(timers, time ? time->delta : 0.0f);
    if (!notice.isEmpty() && engineLifetime() >= noticeUntil)
    {
        notice.set("");
        setStatus(statusText.buffer);
    }
    menuKeys.update();
    const bool unreachable = gMultiplayerManager && gMultiplayerManager->lobbyFailures > 0;
    if (unreachable != serversUnreachable)
    {
        serversUnreachable = unreachable;
        setStatus(statusText.buffer);
    }
    if (queued && state == StateQueuedDuel)
    {
        if (!queueTimerStarted)
        {
            queueStartTime = engineLifetime();
            queueTimerStarted = true;
        }
        else if (engineLifetime() - queueStartTime > queuePatience)
        {
            // Nobody came: practise meanwhile, still in the queue.
            startPractice();
        }
    }
    return result;
}

// Matches

void ScenePlayManager::startPractice()
{
    if (!arena)
    {
        loadGame(nullptr, "1vs1", practiceArenaSize);
    }
}

void ScenePlayManager::loadGame(const char *gameID, const char *type, float size)
{
    ++loadCount;
    onlineMode.set(gameID && type ? type : "");
    if (background)
    {
        background->setFeedVisible(false);
    }
    if (!gameID)
    {
        if (!queued)
        {
            setStatus("loading");
        }
    }
    else
    {
        if (queued)
        {
            leaveQueue();
        }
        if (!queued)
        {
            setStatus("loading");
        }
    }
    stopTimers();
    showIdleScreen();
    state = StateMatch;
    if (flagTile)
    {
        flagTile->setTileScale(0.0f);
    }
    layoutStatusLine();
    traceState();

    const bool online = gameID != nullptr;
    const std::string id(gameID ? gameID : "");
    const std::string mode(type ? type : "");
    auto *timer = new CCTimer();
    timer->addCallback(new CCLazyFunctionCallback(this, [this, online, id, mode, size]() {
        hideVersus();
        if (background)
        {
            background->hideBackground();
        }
        if (SceneGameDirevezod *created = createArena(id, online, mode, size))
        {
            enterArena(created);
        }
    }));
    timer->start(loadDelay);
    timers.add(timer);
}

void ScenePlayManager::enterArena(SceneGameDirevezod *newArena)
{
    if (!newArena)
    {
        return;
    }
    if (arena != newArena)
    {
        // One match at a time: a late load replaces whatever still runs.
        dropArena();
    }
    arena = newArena;
    newArena->setParent(this);
    if (gEngine)
    {
        gEngine->addScene(newArena);
    }
    if (!newArena->gameID.isEmpty())
    {
        CCText script;
        ServerScripts::enteredGame(script, newArena->gameID.buffer);
        sendScript(script);
    }
    else
    {
        buildPractice(*newArena);
    }
    traceState();
}

void ScenePlayManager::buildPractice(SceneGameDirevezod &practiceArena)
{
    if (buildPracticeMatch(practiceArena, [this](SceneGameDirevezod &a) { createPracticePlayers(a); }) && !queued)
    {
        setStatus("");
    }
}

void ScenePlayManager::deletingChild(CCSceneBase *child)
{
    if (child == arena)
    {
        arena = nullptr;
    }
    CCSceneAppUI::deletingChild(child);
}

bool ScenePlayManager::isOnlineMatch() const
{
    return arena && !arena->deleteMe && !arena->gameID.isEmpty();
}

void ScenePlayManager::showVersusOpponent(CharacterPlayer *character)
{
    showVersusSide(character, false);
}

void ScenePlayManager::showVersusPlayer(CharacterPlayer *character)
{
    showVersusSide(character, true);
}

void ScenePlayManager::showVersusSide(CharacterPlayer *character, bool playerSide)
{
    if (!splash || !character)
    {
        return;
    }
    // The other side already up means an old introduction is still showing: clear it first.
    if (playerSide ? splash->player2Shown : splash->player1Shown)
    {
        hideVersus();
    }
    if (playerSide ? splash->player1Shown : splash->player2Shown)
    {
        return;
    }
    const char *id = CharacterPlayer::idOf(character);
    const char *type = character->type.buffer ? character->type.buffer : "";
    const char *country = leaderboards ? leaderboards->countryCodeOf(id) : nullptr;
    if (playerSide)
    {
        splash->showPlayer1(type, country, 0.5f);
    }
    else
    {
        splash->showPlayer2(type, country, 0.5f);
    }
    if (CCTile3DButton *stripe = playerSide ? splash->player1Stripe : splash->player2Stripe)
    {
        stripe->setColourAlpha(0.25f, true);
        if (leaderboards)
        {
            leaderboards->showPlayerRecord(stripe->position.y, id);
        }
    }
}

void ScenePlayManager::hideVersus()
{
    stopTimers();
    if (splash)
    {
        splash->hidePlayers();
    }
    if (leaderboards)
    {
        leaderboards->hide();
    }
}

void ScenePlayManager::gameOver(bool won)
{
    if (!arena)
    {
        endGame();
        return;
    }
    if (auto *duel = dynamic_cast<SceneGameDeathmatch *>(arena))
    {
        if (won)
        {
            duel->matchWon();
        }
        else
        {
            duel->matchLost();
        }
    }
    else
    {
        battleRoyaleResult(won);
    }
}

void ScenePlayManager::endGame()
{
    FlowTrace::recordTree();
    hideVersus();
    // Opening the results asks for the board's latest figures.
    showResults();
    onlineMode.set("");
    if (!arena)
    {
        return;
    }
    dropArena();
    if (queued)
    {
        closeResults();
    }
}

bool ScenePlayManager::findLeaderboardEntry(const char *userID, PlayerEntry &entry)
{
    const LeaderboardEntry *known = leaderboards ? leaderboards->findEntry(2, userID) : nullptr;
    if (!known)
    {
        return false;
    }
    entry.facebookID.set(known->facebookID.buffer ? known->facebookID.buffer : "");
    entry.countryCode.set(known->countryCode.buffer ? known->countryCode.buffer : "");
    entry.name.set(known->name.buffer ? known->name.buffer : "");
    return true;
}

void ScenePlayManager::openResults()
{
    // The leaderboards button of the menu: out of the battle royale line first.
    leaveBattleRoyaleLine();
    showResults();
}

void ScenePlayManager::showResults()
{
    if (backButton)
    {
        backButton->setColourAlpha(1.0f, true);
        backButton->enabled = true;
    }
    state = StateResults;
    if (flagTile)
    {
        flagTile->setTileScale(0.0f);
    }
    if (playScreen)
    {
        playScreen->hideMenu();
    }
    if (background)
    {
        background->showBackground();
    }
    if (leaderboards)
    {
        leaderboards->show();
    }
    if (!queued)
    {
        setStatus("");
    }
    if (background)
    {
        background->setFeedVisible(false);
    }
    layoutStatusLine();
    traceState();
}

void ScenePlayManager::closeResults()
{
    if (state != StateResults)
    {
        return;
    }
    if (backButton)
    {
        backButton->setColourAlpha(0.0f, true);
        backButton->enabled = false;
    }
    if (leaderboards)
    {
        leaderboards->hide();
    }
    openMenu();
}

bool ScenePlayManager::handleBackButton()
{
    if (state == StateIdle || !gEngine)
    {
        return false;
    }
    const int from = state;
    const int loadsBefore = loadCount;
    // Runs at the start of the next frame, outside whatever touch or key handling asked. What
    // it does was chosen for the screen the player pressed on: when the flow has moved on by
    // then (a match loaded, a result came), that screen is gone and so is the request.
    gEngine->queueEngineJob(new CCLazyFunctionCallback(this, [this, from, loadsBefore]() {
        if (state == from && loadCount == loadsBefore)
        {
            runBack(from);
        }
    }));
    return true;
}

void ScenePlayManager::runBack(int from)
{
    if (from >= StateMenu && from <= StateQueuedBattleRoyale)
    {
        leaveBattleRoyaleLine();
        backToIdle();
    }
    else if (from == StateResults)
    {
        closeResults();
    }
    else if (from == StateMatch || from == StateMatchLeaving)
    {
        // A battle royale whose result is in leads on to the results, as a duel's ending does.
        auto *royale = dynamic_cast<SceneGameBattleRoyale *>(arena);
        const bool decided = royale && royale->over;
        leaveQueue();
        CCText script;
        ServerScripts::exitedGame(script);
        sendScript(script);
        if (decided)
        {
            endGame();
            return;
        }
        dropArena();
        onlineMode.set("");
        hideVersus();
        openMenu();
    }
}

void ScenePlayManager::appPaused()
{
    // Out of either line: a paused game cannot come to a match.
    leaveQueue();
    CCSceneAppUI::appPaused();
}

// Registration and the leaderboards' server side

void ScenePlayManager::registerDevice(const char *device)
{
    CCText script;
    ServerScripts::registerDevice(script, device, KORVELIN_CLIENT_ID);
    sendScript(script);
}

void ScenePlayManager::registerFacebook()
{
    if (!isReady() || !playScreen || !playScreen->profileLoaded || !playScreen->profileTile)
    {
        return;
    }
    const TileProfile *profile = playScreen->profileTile;
    CCText script;
    ServerScripts::registerFacebook(script, profile->user.buffer ? profile->user.buffer : "",
                                    profile->name.buffer ? profile->name.buffer : "");
    sendScript(script);
}

void ScenePlayManager::refreshFacebookProfile()
{
    if (playScreen)
    {
        playScreen->loadProfile();
    }
    registerFacebook();
}

void ScenePlayManager::requestLeaderboards(const char *period)
{
    if (!isReady())
    {
        return;
    }
    CCText script;
    ServerScripts::getLeaderboards(script, period ? period : "all");
    sendScript(script);
}

const char *ScenePlayManager::localPlayerID() const
{
    return gMultiplayerManager && gMultiplayerManager->loginID.buffer ? gMultiplayerManager->loginID.buffer : "";
}

// Theme helpers

void ScenePlayManager::stepCycle(CCText &type, const char *const *cycle, int count, int direction)
{
    for (int i = 0; i < count; ++i)
    {
        if (type == cycle[i])
        {
            const int next = direction <= 0 ? (i + 1) % count : (i + count - 1) % count;
            type.set(cycle[next]);
            return;
        }
    }
}

void ScenePlayManager::characterSwitched()
{
    if (arena)
    {
        // The running match keeps its fighter; the next queue uses the new one.
        return;
    }
    leaveBattleRoyaleLine();
    state = StateMenu;
    // Out of the duel queue too, connected or not: a flag left set would queue the old
    // character again at the next login.
    const bool wasQueued = queued;
    leaveQueue();
    if (isReady())
    {
        if (wasQueued)
        {
            CCText script;
            ServerScripts::unregisterPlayer(script);
            sendScript(script);
        }
        onLoggedIn();
    }
    layoutStatusLine();
    if (playScreen)
    {
        playScreen->showPlayerView(characterType.buffer ? characterType.buffer : "");
    }
    traceState();
    FlowTrace::recordCharacter(characterType.buffer);
}

void ScenePlayManager::showIdlePair(const char *player1Type, const char *player2Type)
{
    if (playScreen)
    {
        playScreen->hideMenu();
    }
    if (background)
    {
        background->showBackground();
    }
    if (splash)
    {
        splash->showPlayers(player1Type, nullptr, player2Type, nullptr);
    }
}

const json_t *ScenePlayManager::broadcastScores(const json_t *update)
{
    return json_object_get(json_object_get(update, "broadcast"), "scores");
}

void ScenePlayManager::setScoreLine(const char *text)
{
    if (scoreLine)
    {
        scoreLine->setText(text && *text ? text : " ");
    }
}
