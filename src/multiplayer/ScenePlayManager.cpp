#include "multiplayer/ScenePlayManager.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCEngine.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCSettings.h"
#include "engine/CCTimer.h"
#include "frontend/SceneBackground.h"
#include "frontend/ScenePlayScreen.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "multiplayer/FlowTrace.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ServerScripts.h"
#include "ui/CCTile3DButton.h"

#include <jansson.h>

#include <string>

ScenePlayManager *gScenePlayManager = nullptr;

namespace
{
float engineLifetime()
{
    return gEngine ? gEngine->time.lifetime : 0.0f;
}

} // namespace

ScenePlayManager::ScenePlayManager()
{
    publish();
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

void ScenePlayManager::publish()
{
    gScenePlayManager = this;
    gGameFlow = this;
    gMultiplayerGameFlow = this;
    gPlayFlow = this;
}

void ScenePlayManager::withdraw()
{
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
}

void ScenePlayManager::releaseFlow()
{
    stopTimers();
    arenaHost.leave();
    menus.release();
    withdraw();
    connection.release();
}

FlowState ScenePlayManager::state() const
{
    return currentState;
}

SceneGameDirevezod *ScenePlayManager::arena() const
{
    return arenaHost.current();
}

void ScenePlayManager::setState(FlowState to)
{
    const FlowState from = currentState;
    currentState = to;
    menus.stateChanged(to, from, characterType.cString());
    // The idle picture stands behind the idle screen and behind a loading match.
    if (to == FlowState::Idle || to == FlowState::Match)
    {
        showIdleScreen();
    }
    lines.stateChanged(to, from);
    layoutStatusLine();
}

void ScenePlayManager::stopTimers()
{
    timers.deleteObjects();
}

void ScenePlayManager::setStatus(const char *text)
{
    statusText.set(text ? text : "");
    if (lines.statusLine)
    {
        lines.setStatus(shownStatus());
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
    return statusText.cString();
}

void ScenePlayManager::showNotice(const char *text)
{
    notice.set(text ? text : "");
    noticeUntil = engineLifetime() + noticeSeconds;
    setStatus(statusText.buffer);
}

void ScenePlayManager::traceState() const
{
    FlowTrace::record(static_cast<int>(currentState), shownStatus());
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

// The flow's own screen

void ScenePlayManager::setup()
{
    CCSceneAppUI::setup();
    lines.create([this]() { handleBackButton(); }, [this]() { openProjectPage(); });
    backToIdle();
    refreshStatus();
    layoutStatusLine();
}

void ScenePlayManager::openProjectPage()
{
    // The host setting carries its scheme already.
    CCText url(CCSettings::current().backendHost.buffer);
    url.append("/projects/");
    url.append(KORVELIN_CLIENT_ID);
    CCAppManagerBase::WebBrowserOpen(url.buffer);
    // Without a browser nothing else would show that the tap did anything: the address is on
    // screen either way.
    CCText shown("project page: ");
    shown.append(url.buffer);
    statusMessage.set(shown.buffer);
    lines.setStatusMessage(shown.buffer);
}

void ScenePlayManager::layoutStatusLine()
{
    if (lines.placeStatusLine(currentState))
    {
        // The state decides which line carries the server's status.
        refreshStatusMessageLine();
    }
}

void ScenePlayManager::refreshStatusMessageLine()
{
    const bool carriedByStatusLine = currentState == FlowState::QueuedBattleRoyale;
    lines.setStatusMessage(carriedByStatusLine ? "" : statusMessage.buffer);
}

void ScenePlayManager::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    layoutStatusLine();
}

bool ScenePlayManager::touchCameraMoving(CCScreenTouch &, float, float)
{
    return false;
}

bool ScenePlayManager::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void ScenePlayManager::showHelp()
{
    lines.toggleHelp();
}

void ScenePlayManager::hideHelp()
{
    lines.hideHelp();
}

void ScenePlayManager::showFlag(const char *path)
{
    lines.showFlag(path, currentState);
}

// Front end states

void ScenePlayManager::backToIdle()
{
    setState(FlowState::Idle);
    if (!queue.queued)
    {
        setStatus("tap to start");
    }
    traceState();
}

void ScenePlayManager::startFromIdle()
{
    if (currentState == FlowState::Idle)
    {
        openMenu();
    }
}

void ScenePlayManager::openMenu()
{
    if (currentState == FlowState::Menu)
    {
        return;
    }
    stopTimers();
    setState(FlowState::Menu);
    setStatus("connecting");
    if (FlowConnection::isReady())
    {
        onLoggedIn();
        if (queue.queued)
        {
            joinDuelQueue();
        }
    }
}

void ScenePlayManager::onLoggedIn()
{
    if (SceneGameDirevezod *running = arena())
    {
        if (!running->gameID.isEmpty())
        {
            // A new login cannot be in the old session's match.
            abandonOnlineMatch("connection lost: the match was abandoned");
            menus.requestBoard();
            return;
        }
        setStatus("");
        return;
    }

    registration.registerOnLogin(menus);

    switch (currentState)
    {
    case FlowState::Menu:
        setStatus("select game mode");
        break;
    case FlowState::QueuedDuel:
        joinDuelQueue();
        break;
    case FlowState::QueuedBattleRoyale:
        joinBattleRoyaleQueue();
        break;
    default:
        break;
    }
}

void ScenePlayManager::onDisconnected()
{
    registration.connectionLost();
    menus.resyncFeed();
    // What the server said last (a line's countdown) is old news once it is gone.
    statusMessage.set("");
    refreshStatusMessageLine();
    // So are its counts of who is online and playing: unknown until it is back.
    broadcastMessage.set("");
    lines.setMessage("");
    // The server decides an online match: without it the fight cannot go on. Practice can.
    if (isOnlineMatch() || (currentState == FlowState::Match && !arena() && !onlineMode.isEmpty()))
    {
        abandonOnlineMatch("connection lost: the match was abandoned");
    }
    if (isMenuState(currentState) || isMatchState(currentState))
    {
        setStatus("connecting");
    }
}

void ScenePlayManager::abandonOnlineMatch(const char *reason)
{
    arenaHost.leave();
    onlineMode.set("");
    hideVersus();
    if (currentState == FlowState::Results)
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
    if (currentState == FlowState::QueuedDuel || currentState == FlowState::QueuedBattleRoyale)
    {
        // Pressing a mode button again cancels the queue, whichever it is.
        leaveQueue();
        stopTimers();
        setStatus("connecting");
        setState(FlowState::Menu);
        if (FlowConnection::isReady())
        {
            onLoggedIn();
        }
    }
    else if (currentState == FlowState::Menu)
    {
        setStatus("connecting");
        if (FlowConnection::isReady())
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
    queue.joinDuel(characterType.cString());
    if (!arena())
    {
        setState(FlowState::QueuedDuel);
    }
    refreshStatus();
}

void ScenePlayManager::joinBattleRoyaleQueue()
{
    if (!arena())
    {
        setState(FlowState::QueuedBattleRoyale);
    }
    queue.joinBattleRoyale(characterType.cString());
    refreshStatus();
    showLineStatus();
}

void ScenePlayManager::showLineStatus()
{
    if (currentState != FlowState::QueuedBattleRoyale)
    {
        return;
    }
    // The server tells the line's players how many wait and, once enough do, the seconds to
    // the start, every second: the line shows that news as it comes.
    setStatus(statusMessage.isEmpty() ? "waiting for players" : statusMessage.buffer);
}

void ScenePlayManager::leaveBattleRoyaleLine()
{
    if (currentState != FlowState::QueuedBattleRoyale)
    {
        return;
    }
    // The battle royale line never sets `queued`: without this the server would keep the
    // player in it and later start a match nobody waits for.
    QueueClient::unregister();
    setState(FlowState::Menu);
    setStatus("connecting");
    if (FlowConnection::isReady())
    {
        onLoggedIn();
    }
}

void ScenePlayManager::leaveQueue()
{
    leaveBattleRoyaleLine();
    if (queue.leaveDuel() && currentState == FlowState::QueuedDuel)
    {
        setStatus("connecting");
        setState(FlowState::Menu);
        if (FlowConnection::isReady())
        {
            onLoggedIn();
        }
    }
}

void ScenePlayManager::refreshStatus()
{
    lines.setMessage(broadcastMessage.buffer);
    lines.layout();
    if (queue.queued)
    {
        if (queue.position != 0)
        {
            CCText text("queueing to play ");
            text.appendInt(queue.position);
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
    checkServersReachable();
    // Nobody came: practise meanwhile, still in the queue.
    if (currentState == FlowState::QueuedDuel && queue.waitedTooLong(engineLifetime()))
    {
        startPractice();
    }
    return result;
}

void ScenePlayManager::checkServersReachable()
{
    const bool unreachable = gMultiplayerManager && gMultiplayerManager->lobbyFailures > 0;
    if (unreachable != serversUnreachable)
    {
        serversUnreachable = unreachable;
        setStatus(statusText.buffer);
    }
}

void ScenePlayManager::handleUpdate(json_t *update)
{
    updates.dispatch(update);
}

// Matches

void ScenePlayManager::startPractice()
{
    if (!arena())
    {
        loadGame(nullptr, "1vs1", practiceArenaSize);
    }
}

void ScenePlayManager::loadGame(const char *gameID, const char *type, float size)
{
    ++loadCount;
    onlineMode.set(gameID && type ? type : "");
    // An online match takes the player out of the queue that led to it.
    if (gameID && queue.queued)
    {
        leaveQueue();
    }
    if (!queue.queued)
    {
        setStatus("loading");
    }
    stopTimers();
    setState(FlowState::Match);
    traceState();

    const bool online = gameID != nullptr;
    const std::string id(gameID ? gameID : "");
    const std::string mode(type ? type : "");
    auto *timer = new CCTimer();
    timer->addCallback(new CCLazyFunctionCallback(this, [this, online, id, mode, size]() {
        hideVersus();
        if (menus.background)
        {
            menus.background->hideBackground();
        }
        if (SceneGameDirevezod *created = ArenaHost::create(id, online, mode, size))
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
    arenaHost.enter(newArena);
    if (!newArena->gameID.isEmpty())
    {
        CCText script;
        ServerScripts::enteredGame(script, newArena->gameID.buffer);
        FlowConnection::send(script);
    }
    else
    {
        buildPractice(*newArena);
    }
    traceState();
}

void ScenePlayManager::buildPractice(SceneGameDirevezod &practiceArena)
{
    if (buildPracticeMatch(practiceArena, [this](SceneGameDirevezod &a) { createPracticePlayers(a); }) && !queue.queued)
    {
        setStatus("");
    }
}

void ScenePlayManager::deletingChild(CCSceneBase *child)
{
    arenaHost.forget(child);
    CCSceneAppUI::deletingChild(child);
}

bool ScenePlayManager::isOnlineMatch() const
{
    return arenaHost.isOnline();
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
    if (!menus.splash || !character)
    {
        return;
    }
    // The other side already up means an old introduction is still showing: clear it first.
    if (menus.showsOtherSide(playerSide))
    {
        hideVersus();
    }
    menus.showVersusSide(character, playerSide);
}

void ScenePlayManager::hideVersus()
{
    stopTimers();
    menus.hideVersus();
}

void ScenePlayManager::gameOver(bool won)
{
    SceneGameDirevezod *running = arena();
    if (!running)
    {
        endGame();
        return;
    }
    if (auto *duel = dynamic_cast<SceneGameDeathmatch *>(running))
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

void ScenePlayManager::battleRoyaleResult(bool won)
{
    auto *royale = dynamic_cast<SceneGameBattleRoyale *>(arena());
    if (!royale)
    {
        return;
    }
    royale->showResult(won);
    showBattleRoyaleCount();
}

void ScenePlayManager::showBattleRoyaleCount()
{
    if (!arena())
    {
        return;
    }
    CCText text("- ");
    text.appendInt(arena()->livingPlayerCount());
    text.append(" -");
    setStatus(text.buffer);
}

void ScenePlayManager::endGame()
{
    FlowTrace::recordTree();
    hideVersus();
    // Opening the results asks for the board's latest figures.
    showResults();
    onlineMode.set("");
    if (!arena())
    {
        return;
    }
    arenaHost.leave();
    if (queue.queued)
    {
        closeResults();
    }
}

bool ScenePlayManager::findLeaderboardEntry(const char *userID, PlayerEntry &entry)
{
    return menus.findLeaderboardEntry(userID, entry);
}

void ScenePlayManager::openResults()
{
    // The leaderboards button of the menu: out of the battle royale line first.
    leaveBattleRoyaleLine();
    showResults();
}

void ScenePlayManager::showResults()
{
    setState(FlowState::Results);
    if (!queue.queued)
    {
        setStatus("");
    }
    traceState();
}

void ScenePlayManager::closeResults()
{
    if (currentState == FlowState::Results)
    {
        openMenu();
    }
}

bool ScenePlayManager::handleBackButton()
{
    if (currentState == FlowState::Idle || !gEngine)
    {
        return false;
    }
    const FlowState from = currentState;
    const int loadsBefore = loadCount;
    // Runs at the start of the next frame, outside whatever touch or key handling asked. What
    // it does was chosen for the screen the player pressed on: when the flow has moved on by
    // then (a match loaded, a result came), that screen is gone and so is the request.
    gEngine->queueEngineJob(new CCLazyFunctionCallback(this, [this, from, loadsBefore]() {
        if (currentState == from && loadCount == loadsBefore)
        {
            runBack(from);
        }
    }));
    return true;
}

void ScenePlayManager::runBack(FlowState from)
{
    if (isMenuState(from))
    {
        leaveBattleRoyaleLine();
        backToIdle();
    }
    else if (from == FlowState::Results)
    {
        closeResults();
    }
    else if (isMatchState(from))
    {
        leaveMatch();
    }
}

void ScenePlayManager::leaveMatch()
{
    // A battle royale whose result is in leads on to the results, as a duel's ending does.
    auto *royale = dynamic_cast<SceneGameBattleRoyale *>(arena());
    const bool decided = royale && royale->over;
    leaveQueue();
    CCText script;
    ServerScripts::exitedGame(script);
    FlowConnection::send(script);
    if (decided)
    {
        endGame();
        return;
    }
    arenaHost.leave();
    onlineMode.set("");
    hideVersus();
    openMenu();
}

void ScenePlayManager::appPaused()
{
    // Out of either line: a paused game cannot come to a match.
    leaveQueue();
    CCSceneAppUI::appPaused();
}

// Registration and the leaderboards' server side

void ScenePlayManager::registerFacebook()
{
    ServerRegistration::registerFacebook(menus);
}

void ScenePlayManager::refreshFacebookProfile()
{
    if (menus.playScreen)
    {
        menus.playScreen->loadProfile();
    }
    registerFacebook();
}

void ScenePlayManager::requestLeaderboards(const char *period)
{
    ServerRegistration::requestLeaderboards(period);
}

const char *ScenePlayManager::localPlayerID() const
{
    return FlowConnection::loginID();
}

// Theme helpers

void ScenePlayManager::stepCycle(CCText &type, const char *const *cycle, int count, int direction)
{
    for (int i = 0; i < count; ++i)
    {
        if (type == cycle[i])
        {
            // With three entries, stepping forward from index 2 gives 3 % 3 = 0, and stepping back
            // from 0 gives 2 % 3 = 2. Adding count - 1 avoids the negative remainder that
            // subtracting 1 could give. A type not in the cycle stays unchanged.
            const int next = direction <= 0 ? (i + 1) % count : (i + count - 1) % count;
            type.set(cycle[next]);
            return;
        }
    }
}

void ScenePlayManager::characterSwitched()
{
    if (arena())
    {
        // The running match keeps its fighter; the next queue uses the new one.
        return;
    }
    leaveBattleRoyaleLine();
    setState(FlowState::Menu);
    // Out of the duel queue too, connected or not: a flag left set would queue the old
    // character again at the next login.
    const bool wasQueued = queue.queued;
    leaveQueue();
    if (FlowConnection::isReady())
    {
        if (wasQueued)
        {
            QueueClient::unregister();
        }
        onLoggedIn();
    }
    layoutStatusLine();
    if (menus.playScreen)
    {
        menus.playScreen->showPlayerView(characterType.cString());
    }
    traceState();
    FlowTrace::recordCharacter(characterType.buffer);
}

void ScenePlayManager::showIdlePair(const char *player1Type, const char *player2Type)
{
    menus.showIdlePair(player1Type, player2Type);
}

const json_t *ScenePlayManager::broadcastScores(const json_t *update)
{
    // json_object_get() returns null for a null or non-object argument, so a missing level yields
    // null without further tests. The result is borrowed and lives no longer than update.
    return json_object_get(json_object_get(update, "broadcast"), "scores");
}

void ScenePlayManager::setScoreLine(const char *text)
{
    lines.setScore(text);
}
