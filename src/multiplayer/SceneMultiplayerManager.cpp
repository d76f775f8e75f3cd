/*
 * Finds a game server through the lobby, opens its page in the JavaScript view and turns the JSON
 * that the page answers with into login steps, service records and listener calls. updateScene()
 * drives the session: it sends the login when due, reopens the page after a silence and polls.
 * Answers come back through resultListener to handleResult() and are sorted by handleMessage().
 * connected, loginState and lastAliveTime are shared by these steps, and pageLoaded() starts them
 * afresh. Bridge and download callbacks check that the manager still lives before they touch it.
 */
#include "multiplayer/SceneMultiplayerManager.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCDownloadLimits.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCJSONCallback.h"
#include "engine/CCSettings.h"
#include "engine/CCTextCallback.h"
#include "engine/CCTimer.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"
#include "engine/CCVector3.h"
#include "multiplayer/MultiplayerGameFlow.h"
#include "multiplayer/MultiplayerService.h"
#include "multiplayer/ServerJSON.h"
#include "multiplayer/ServerScripts.h"

#include <jansson.h>

#include <cstring>
#include <functional>
#include <utility>

SceneMultiplayerManager *gMultiplayerManager = nullptr;
MultiplayerGameFlow *gMultiplayerGameFlow = nullptr;
CCText serverAddress;

namespace
{
const char serviceNeedingLogin[] = "dedaduz.js";

float engineLifetime()
{
    return gEngine ? gEngine->time.lifetime : 0.0f;
}

// Bridge listener: hands the delivered texts to the manager while it is alive. Owned by the
// manager, registered with the app manager's lists.
class EventCallback : public CCTextCallback
{
public:
    // Copies the lazy pointer and ID now, so that run() can test whether the owner lives without
    // reading the owner itself.
    EventCallback(SceneMultiplayerManager *owner, void (*action)(SceneMultiplayerManager *, CCTextCallback *))
        : owner(owner), ownerLazyPointer(owner->lazyPointer), ownerLazyID(owner->lazyID), action(action)
    {
    }

    void run() override
    {
        if (isLazyAlive(ownerLazyPointer, ownerLazyID))
        {
            action(owner, this);
        }
    }

private:
    SceneMultiplayerManager *owner;
    const CCLazyCallback *ownerLazyPointer;
    int ownerLazyID;
    void (*action)(SceneMultiplayerManager *, CCTextCallback *);
};

// A download of the manager's: runs the reply handler only while the manager is alive.
class ServerCallback : public CCURLCallback
{
public:
    ServerCallback(SceneMultiplayerManager *owner, std::function<void(CCURLRequest *)> handler)
        : ownerLazyPointer(owner->lazyPointer), ownerLazyID(owner->lazyID), handler(std::move(handler))
    {
    }

    void run() override
    {
        // The handlers capture the manager's this pointer, so a reply that arrives after its
        // destruction has to be dropped here.
        if (request && isLazyAlive(ownerLazyPointer, ownerLazyID))
        {
            handler(request);
        }
    }

private:
    const CCLazyCallback *ownerLazyPointer;
    int ownerLazyID;
    std::function<void(CCURLRequest *)> handler;
};

bool requestSucceeded(const CCURLRequest *request)
{
    return request->state > 4;
}

// The lobby answers "host:port"; a line end or spaces around it are not part of the address.
void setTrimmed(CCText &out, const CCText &body)
{
    // Moves both ends inward without changing body: " host:80" with a line end gives "host:80".
    // Text of nothing but blanks ends with length 0, which isServerAddress() refuses.
    const char *start = body.cString();
    int length = body.length;
    while (length > 0 && (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n'))
    {
        ++start;
        --length;
    }
    while (length > 0 && (start[length - 1] == ' ' || start[length - 1] == '\t' || start[length - 1] == '\r' ||
                          start[length - 1] == '\n'))
    {
        --length;
    }
    out.setBytes(start, length);
}

// The lobby names a server as "host:port" or "host". Anything else (nothing at all, a scheme, a
// path) is a failed answer: the page address is built from it, so it must not pick the scheme
// or the page.
bool isServerAddress(const CCText &address)
{
    if (address.isEmpty() || address.length > 255)
    {
        return false;
    }
    int colons = 0;
    for (int i = 0; i < address.length; ++i)
    {
        const char c = address.buffer[i];
        const bool hostCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                   c == '.' || c == '-';
        // Once a colon has been seen only digits may follow, so "host:80a" fails in this loop. A
        // second colon passes here and is refused by the count below.
        if (c == ':')
        {
            ++colons;
        }
        else if (!hostCharacter || (colons > 0 && (c < '0' || c > '9')))
        {
            return false;
        }
    }
    // The distance from the colon to the end includes the colon, so 6 allows five port digits:
    // "host:65535" has length 10 with its colon at 4, giving 6. A leading colon or one with
    // nothing after it is refused.
    const char *colon = std::strchr(address.buffer, ':');
    return colons == 0 || (colons == 1 && colon != address.buffer && colon[1] != '\0' &&
                           address.length - (colon - address.buffer) <= 6);
}

bool isTwoLetterCode(const CCText &code)
{
    if (code.length != 2)
    {
        return false;
    }
    for (int i = 0; i < 2; ++i)
    {
        const char c = code.buffer[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        {
            return false;
        }
    }
    return true;
}
} // namespace

SceneMultiplayerManager::SceneMultiplayerManager()
{
    gMultiplayerManager = this;
    gGameServerLink = this;
    // With an address left from an earlier manager, serverConnect() raises this to 5 and opens
    // that page once; the next call without a page load in between asks the lobby.
    connectAttempts = 4;
    disconnectCount = 0;
    lastAliveTime = 0.0f;
    loginState = 0;
    serverConnect();

    loadedListener = new EventCallback(
        this, [](SceneMultiplayerManager *manager, CCTextCallback *) { manager->pageLoaded(); });
    resultListener = new EventCallback(this, [](SceneMultiplayerManager *manager, CCTextCallback *listener) {
        // The listener may have no text; handleResult() accepts null and ignores it.
        const CCText *result = listener->text(0);
        manager->handleResult(result ? result->buffer : nullptr);
    });
    CCAppManagerBase::webJSLoadedListeners.add(loadedListener);
    CCAppManagerBase::webJSScriptListeners.add(resultListener);

    connected = false;
    loginState = 0;
    detectGeoLocation();
}

SceneMultiplayerManager::~SceneMultiplayerManager()
{
    // Cleared only if it still points here, so that destroying this manager does not unhook
    // another one that has taken its place.
    if (gMultiplayerManager == this)
    {
        gMultiplayerManager = nullptr;
    }
    if (gGameServerLink == this)
    {
        gGameServerLink = nullptr;
    }
    // The app manager's lists hold plain pointers to these listeners, so they are taken out before
    // being deleted.
    CCAppManagerBase::webJSLoadedListeners.remove(loadedListener);
    CCAppManagerBase::webJSScriptListeners.remove(resultListener);
    delete loadedListener;
    delete resultListener;
    services.deleteObjects();
}

void SceneMultiplayerManager::openGamePage()
{
    CCText url;
    // Addresses from the lobby carry no scheme, because isServerAddress() refuses the slash; one
    // that has a scheme is used as it stands.
    if (!serverAddress.contains("://"))
    {
        url.set("http://");
    }
    url.append(serverAddress);
    url.append("/app.html");
    CCAppManagerBase::WebJSOpen(url.buffer, false);
}

void SceneMultiplayerManager::serverConnect()
{
    // connectAttempts counts the pages opened since the last successful load or lobby request.
    // From 0, five calls open the page and leave it at 5; the sixth goes on to the lobby.
    if (!serverAddress.isEmpty() && connectAttempts < 5)
    {
        connectAttempts += 1;
        openGamePage();
        return;
    }

    // Gives the address that the lobby names its own five attempts. It also matters on failure: an
    // older serverAddress is kept, so the retry opens that page again before the lobby is asked
    // once more.
    connectAttempts = 0;
    if (!gEngine || !gEngine->urlManager)
    {
        requestServerConnect();
        return;
    }
    CCText url(CCSettings::current().lobbyHost.buffer);
    url.append("/backend/lobby.php?list&client=");
    url.append(KORVELIN_CLIENT_ID);
    ServerCallback *callback = new ServerCallback(this, [this](CCURLRequest *request) {
        CCText answer;
        setTrimmed(answer, request->data);
        if (requestSucceeded(request) && isServerAddress(answer))
        {
            serverAddress.assign(answer);
            // The address is now set and connectAttempts is 0, so this call opens the page and
            // does not ask the lobby again.
            serverConnect();
        }
        else
        {
            // A malformed answer counts as a failure just like a failed request.
            lobbyFailures += 1;
            requestServerConnect();
        }
    });
    gEngine->urlManager->requestURL(url.buffer, callback, 0, nullptr, false, 0, 0.0f, nullptr,
                                    CCDownloadLimits::addressBytes);
}

void SceneMultiplayerManager::requestServerConnect()
{
    if (!gEngine)
    {
        return;
    }
    // Each call starts a timer of its own and cancels no earlier one, so several retries can be
    // pending. The lazy callback ties the retry to this manager's lifetime.
    CCTimer *timer = new CCTimer();
    timer->addCallback(new CCLazyFunctionCallback(this, [this]() { serverConnect(); }));
    timer->start(3.0f);
    gEngine->addUpdater(timer);
}

void SceneMultiplayerManager::detectGeoLocation()
{
    if (!gEngine || !gEngine->urlManager)
    {
        return;
    }
    CCText url(CCSettings::current().backendHost.buffer);
    url.append("/backend/mapper.php?ip");
    ServerCallback *callback = new ServerCallback(this, [this](CCURLRequest *request) {
        if (!requestSucceeded(request))
        {
            return;
        }
        geoReply.setBytes(request->data.cString(), request->data.length);
        json_t *root = json_loads(geoReply.cString(), 0, nullptr);
        CCText status;
        // The code becomes part of a file path below, so anything but two ASCII letters is refused
        // first. "DE" is lowered to "de" and picks flag_de.png.
        if (ServerJSON::keyAsText(root, "statusCode", status) && status == "OK" &&
            ServerJSON::keyAsText(root, "countryCode", countryCode) && isTwoLetterCode(countryCode))
        {
            countryCode.toLower();
            CCText path("Resources/common/flags/flag_");
            path.append(countryCode);
            path.append(".png");
            // Without a running game flow, or without a packaged picture for the country, no flag
            // is shown.
            if (gMultiplayerGameFlow && CCFileManager::doesFileExist(path.buffer, ResourcePackage))
            {
                gMultiplayerGameFlow->showFlag(path.buffer);
            }
        }
        // json_decref() accepts null, so a reply that did not parse needs no separate exit.
        json_decref(root);
    });
    gEngine->urlManager->requestURL(url.buffer, callback, 0, nullptr, false, 0, 0.0f, nullptr,
                                    CCDownloadLimits::addressBytes);
}

bool SceneMultiplayerManager::isReady() const
{
    return CCAppManagerBase::isWebJSLoaded() && connected && loginState == 3;
}

void SceneMultiplayerManager::runScript(const char *script)
{
    CCAppManagerBase::runWebJSScript(script);
}

void SceneMultiplayerManager::runListeners(const CCTypedList<CCLambdaCallback> &listeners)
{
    for (int i = 0; i < listeners.count(); ++i)
    {
        listeners.get(i)->run();
    }
}

// Leaves connected and loginState as they are; those change when the page reports "disconnected",
// and that message runs the disconnect listeners again. Listeners therefore have to cope with
// being told twice.
void SceneMultiplayerManager::forceDisconnect()
{
    if (CCAppManagerBase::isWebJSLoaded())
    {
        CCText script;
        ServerScripts::forceDisconnect(script);
        runScript(script.buffer);
    }
    runListeners(disconnectListeners);
}

void SceneMultiplayerManager::appPaused()
{
    forceDisconnect();
}

void SceneMultiplayerManager::appResumed()
{
    // Makes isReady() false until a login has gone through again.
    loginState = 0;
    serverConnect();
}

bool SceneMultiplayerManager::updateScene(const CCFrameTime *time)
{
    if (!deleteMe && CCAppManagerBase::canPollWebJS())
    {
        const float lifetime = engineLifetime();
        if (connected)
        {
            // Refreshed on every polled frame while connected, so the 5 seconds below count from
            // the last connected frame or from the last page load.
            lastAliveTime = lifetime;
            if (loginState == 1)
            {
                // Advanced before the script runs, because the page can answer inside runScript()
                // and handleMessage() expects state 2 by then. It also keeps the login from being
                // sent again on the next frame.
                loginState = 2;
                CCText script;
                ServerScripts::login(script, loginID.buffer);
                runScript(script.buffer);
            }
        }
        else if (lifetime - lastAliveTime > 5.0f)
        {
            serverConnect();
        }
        // The page answers inside this call: its updates are handled in this frame.
        CCText poll;
        ServerScripts::pollNativeAppUpdates(poll);
        runScript(poll.buffer);
    }
    return CCSceneAppUI::updateScene(time);
}

void SceneMultiplayerManager::pageLoaded()
{
    if (CCAppManagerBase::isWebJSLoaded())
    {
        // A loaded page proves the address works, so both failure counts start over. The session
        // does not carry over: the new page has to send "connected" before a login is sent.
        connectAttempts = 0;
        lobbyFailures = 0;
        loginState = 0;
        connected = false;
        lastAliveTime = engineLifetime();
    }
    else
    {
        requestServerConnect();
    }
}

void SceneMultiplayerManager::handleResult(const char *result)
{
    if (!result || !*result)
    {
        return;
    }
    // Measured only as far as the limit: an answer past it is not read at all.
    if (!limits.acceptAnswer(strnlen(result, ServerUpdateLimits::maxAnswerBytes + 1)))
    {
        return;
    }
    // Results of other scripts arrive here too. Text that is not JSON parses to null, which fails
    // the array test and is harmless to json_decref().
    json_t *root = json_loads(result, 0, nullptr);
    if (json_is_array(root))
    {
        for (size_t i = 0; i < json_array_size(root); ++i)
        {
            // The element is borrowed from root and is gone after json_decref() below, so whoever
            // wants to keep part of a message has to take its own reference or copy.
            handleMessage(json_array_get(root, i));
        }
    }
    json_decref(root);
}

void SceneMultiplayerManager::handleMessage(const json_t *message)
{
    // Starts empty so that a message without an "id" matches none of the branches.
    CCText id("");
    ServerJSON::keyAsText(message, "id", id);
    if (id == "connected")
    {
        disconnectCount = 0;
        connected = true;
        // Cleared first, so that a message without "data" cannot leave the previous session's ID
        // to log in with.
        loginID.set("");
        ServerJSON::keyAsText(message, "data", loginID);
        // The login itself is sent by the next updateScene() that may poll, not from inside this
        // message.
        loginState = 1;
    }
    else if (id == "disconnected")
    {
        handleDisconnected();
    }
    else if (id == "services")
    {
        // A service list confirms the login only if one was sent; in state 0 or 1 it updates the
        // records and leaves loginState alone.
        if (loginState == 2)
        {
            loginState = 3;
        }
        handleServices(json_object_get(message, "list"));
    }
    else if (id == "DedaduzLoggedIn" || id == "BSLoggedIn")
    {
        runListeners(loginListeners);
    }
    else if (id == "DedaduzGameUpdate" || id == "BSGameUpdate")
    {
        handleGameUpdate(json_object_get(message, "data"));
    }
}

void SceneMultiplayerManager::handleDisconnected()
{
    // The state is reset before the listeners run, so isReady() is already false for them.
    connected = false;
    loginState = 0;
    runListeners(disconnectListeners);
    disconnectCount += 1;
    // Counts disconnects since the last "connected" message. From the fifth on, connectAttempts is
    // set to 4, so a known page is opened once more and, if it does not load, the next
    // serverConnect() turns to the lobby.
    if (disconnectCount > 4)
    {
        connectAttempts = 4;
        serverConnect();
    }
}

void SceneMultiplayerManager::handleGameUpdate(json_t *data)
{
    // Checked once for all listeners; data outside the limits reaches none of them.
    if (!limits.bound(data))
    {
        return;
    }
    for (int l = 0; l < updateListeners.count(); ++l)
    {
        CCJSONCallback *listener = updateListeners.get(l);
        // Lent only for the duration of run() and cleared afterwards, because the value belongs to
        // the answer being handled and is released with it.
        listener->json = data;
        listener->run();
        listener->json = nullptr;
    }
}

// Updates known records by ID and adds new ones. A service that is absent from the list is not
// removed and keeps its last flags. Anything but an array leaves the records untouched.
void SceneMultiplayerManager::handleServices(const json_t *list)
{
    if (!json_is_array(list))
    {
        return;
    }
    for (size_t i = 0; i < json_array_size(list); ++i)
    {
        const json_t *entry = json_array_get(list, i);
        CCText id;
        id.set("");
        ServerJSON::keyAsText(entry, "id", id);

        MultiplayerService *service = nullptr;
        for (int s = 0; s < services.count() && !service; ++s)
        {
            MultiplayerService *known = services.get(s);
            if (CCText::equals(known->id.cString(), id.buffer))
            {
                service = known;
            }
        }
        if (!service)
        {
            service = new MultiplayerService();
            service->id.set(id.buffer);
            services.add(service);
        }
        // A missing key or a value other than JSON true counts as false.
        service->running = json_is_true(json_object_get(entry, "running"));
        service->loggedIn = json_is_true(json_object_get(entry, "loggedIn"));
        // Asked again with each list that shows this service running but not logged in, so a
        // request that had no effect is repeated.
        if (service->running && !service->loggedIn && id == serviceNeedingLogin)
        {
            CCText script;
            ServerScripts::serviceLoginID(script, id.buffer);
            runScript(script.buffer);
        }
    }
}

void SceneMultiplayerManager::sendPickup(const char *playerID, const char *pickupType, const char *pickupID)
{
    // Needs the connection but not a finished login: loginState is not looked at, unlike in
    // isReady().
    if (!CCAppManagerBase::isWebJSLoaded() || !connected)
    {
        return;
    }
    CCText script;
    ServerScripts::registerPickup(script, playerID, pickupType, pickupID);
    runScript(script.buffer);
}

void SceneMultiplayerManager::sendShootAt(const char *targetID)
{
    // The flow pointer is tested before it is asked, as it is null while no game flow exists. A
    // shot in a practice match ends here without reaching the server.
    if (!CCAppManagerBase::isWebJSLoaded() || !connected || !gMultiplayerGameFlow ||
        !gMultiplayerGameFlow->isOnlineMatch())
    {
        return;
    }
    CCText script;
    ServerScripts::shootAt(script, targetID);
    runScript(script.buffer);
}

void SceneMultiplayerManager::sendGotoLocation(const CCVector3 &location)
{
    if (!CCAppManagerBase::isWebJSLoaded() || !connected || !gMultiplayerGameFlow ||
        !gMultiplayerGameFlow->isOnlineMatch())
    {
        return;
    }
    CCText script;
    // The coordinates go out unchanged, so the caller has to normalise them beforehand.
    ServerScripts::gotoLocation(script, location.x, location.y, location.z);
    runScript(script.buffer);
}

void SceneMultiplayerManager::sendAttackDamage(const char *victimID, const char *attackerID, int amount)
{
    // Unlike walk and shoot orders, damage is not held back by isOnlineMatch(); a caller that must
    // stay silent offline has to see to it itself.
    if (!CCAppManagerBase::isWebJSLoaded() || !connected)
    {
        return;
    }
    CCText script;
    ServerScripts::registerAttackDamage(script, victimID, attackerID, amount);
    runScript(script.buffer);
}
