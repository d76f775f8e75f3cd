// The connection's own logic against a fake bridge: the poll, the result listener, the
// services list, reconnection counting and the outgoing reports.
#include "FakeBridge.h"

#include "../platform/support/OnlineTestKit.h"

#include "engine/CCEngine.h"
#include "engine/CCJSONCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"
#include "engine/CCUpdater.h"
#include "engine/CCVector3.h"
#include "multiplayer/MultiplayerGameFlow.h"
#include "multiplayer/MultiplayerService.h"
#include "multiplayer/SceneMultiplayerManager.h"

#include <jansson.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Lets a test pass a lambda where the manager expects a callback object: run() hands the inherited
// json member to the stored action. The manager's lists take a plain pointer, so the object has to
// outlive its place in the list.
class Listener : public CCJSONCallback
{
public:
    explicit Listener(std::function<void(json_t *)> action) : action(std::move(action)) {}
    void run() override { action(json); }

private:
    std::function<void(json_t *)> action;
};

// Stands in for the game side. It reports no online match until a test sets online, so moves are
// held back by default, and it records the flag paths it is given instead of showing them.
class FakeFlow : public MultiplayerGameFlow
{
public:
    void showFlag(const char *path) override { flags.emplace_back(path); }
    bool isOnlineMatch() const override { return online; }

    bool online = false;
    std::vector<std::string> flags;
};

class MultiplayerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the scene is added to gEngine, so the engine must exist first, and
        // both the bridge and the server address must be in place before the first frame, when the
        // manager opens its page.
        OnlineTestKit::createEngine();
        bridge = std::make_unique<FakeBridge>();
        serverAddress.set("127.0.0.1:1");
        manager = new SceneMultiplayerManager();
        gEngine->addScene(manager);
        // The start-up reopens the known server at the first paint; begin after it.
        OnlineTestKit::runFrame();
        // Drops what the start-up frame left in the bridge, so that tests can compare scripts,
        // opened pages and poll counts exactly.
        bridge->takeScripts();
        bridge->opened.clear();
        bridge->polls = 0;
    }

    void TearDown() override
    {
        // The lists point at listeners owned by this fixture, whose lambdas mostly capture locals
        // of the finished test by reference. They are emptied first so that nothing in the
        // teardown can call one.
        manager->loginListeners.freeList();
        manager->disconnectListeners.freeList();
        manager->updateListeners.freeList();
        // A test's FakeFlow is a local and is already destroyed here, so the global must be
        // cleared before the engine goes down.
        gMultiplayerGameFlow = nullptr;
        // Deletes the manager too, which the next line checks through its global pointer. The
        // bridge is released only afterwards, so it is still there while the manager is being
        // destroyed.
        OnlineTestKit::deleteEngine();
        EXPECT_EQ(gMultiplayerManager, nullptr);
        bridge.reset();
        serverAddress.set("");
    }

    // Wraps the action, keeps ownership in listeners and registers the raw pointer. Holding each
    // Listener by unique_ptr keeps its address stable when the vector grows, so pointers already
    // in a list stay valid.
    template <typename T> Listener *listen(CCTypedList<T> &list, std::function<void(json_t *)> action)
    {
        listeners.push_back(std::make_unique<Listener>(std::move(action)));
        list.add(listeners.back().get());
        return listeners.back().get();
    }

    std::unique_ptr<FakeBridge> bridge;
    SceneMultiplayerManager *manager = nullptr; // owned by the engine
    std::vector<std::unique_ptr<Listener>> listeners;
};

TEST_F(MultiplayerManagerTest, PollAnswersAreHandledElementByElementInOrder)
{
    std::vector<std::string> seen;
    listen(manager->updateListeners, [&](json_t *data) {
        // Records the manager's state at the moment of the call, not at the end. Had the update
        // been handled before the "connected" element in front of it, the entry would start with
        // "offline".
        seen.push_back(std::string(manager->connected ? "connected " : "offline ") + manager->loginID.buffer + " " +
                       json_string_value(json_object_get(data, "loadGame")));
    });
    // One answer with four elements: the login ID, an update, an element whose id is a number, and
    // an update under the other name. The third is skipped without stopping the fourth, hence two
    // entries, g1 and g2.
    bridge->pollAnswers.push_back(R"([{"id":"connected","data":"4711"},)"
                                  R"({"id":"DedaduzGameUpdate","data":{"loadGame":"g1"}},)"
                                  R"({"id":5},{"id":"BSGameUpdate","data":{"loadGame":"g2"}}])");
    OnlineTestKit::runFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"connected 4711 g1", "connected 4711 g2"}));
    EXPECT_EQ(manager->loginState, 1);
    EXPECT_TRUE(bridge->scripts.empty()) << "the login waits for the next poll";

    // The second frame acts on loginState 1: it sends the login with the stored ID 4711 and moves
    // on to state 2.
    OnlineTestKit::runFrame();
    EXPECT_EQ(bridge->takeScripts(), (std::vector<std::string>{"login( \"4711\" );"}));
    EXPECT_EQ(manager->loginState, 2);
}

TEST_F(MultiplayerManagerTest, MalformedResultsAreIgnoredWhole)
{
    int updates = 0;
    listen(manager->updateListeners, [&](json_t *) { ++updates; });
    // In turn: empty, not JSON, an array without its closing bracket, an object and a string
    // instead of an array, and text after a complete array. The third and the last begin with a
    // good "connected" element, so they show that nothing is applied until the whole text has
    // parsed.
    const char *results[] = {
        "",
        "undefined",
        R"([{"id":"connected","data":"1"},{"id":"DedaduzGameUpdate","data":{}})",
        R"({"id":"connected","data":"1"})",
        R"("connected")",
        R"([{"id":"connected","data":"1"}] trailing)",
    };
    for (const char *result : results)
    {
        manager->handleResult(result);
        EXPECT_FALSE(manager->connected) << result;
        EXPECT_EQ(manager->loginState, 0) << result;
    }
    EXPECT_EQ(updates, 0);
    // No assertion follows, as the point is only that a null result returns normally.
    manager->handleResult(nullptr);
}

TEST_F(MultiplayerManagerTest, OnlyARunningServiceThatIsNotLoggedInIsLoggedInto)
{
    // The fourth entry has the string "true" for running, which does not count as the boolean. The
    // last meets both conditions but has another id.
    const struct
    {
        const char *entry;
        bool expectLogin;
    } cases[] = {
        {R"({"id":"dedaduz.js","running":true,"loggedIn":false})", true},
        {R"({"id":"dedaduz.js","running":true,"loggedIn":true})", false},
        {R"({"id":"dedaduz.js","running":false,"loggedIn":false})", false},
        {R"({"id":"dedaduz.js","running":"true","loggedIn":false})", false},
        {R"({"id":"other.js","running":true,"loggedIn":false})", false},
    };
    for (const auto &c : cases)
    {
        // The manager is not reset between cases, so each result updates the records left by the
        // one before.
        manager->handleResult((std::string(R"([{"id":"services","list":[)") + c.entry + "]}]").c_str());
        const std::vector<std::string> sent = bridge->takeScripts();
        if (c.expectLogin)
        {
            EXPECT_EQ(sent, (std::vector<std::string>{"serviceLoginID( \"dedaduz.js\" );"})) << c.entry;
        }
        else
        {
            EXPECT_TRUE(sent.empty()) << c.entry;
        }
    }
    // One record per service id, updated in place.
    ASSERT_EQ(manager->services.count(), 2);
    // Four of the five entries share the id dedaduz.js, which leaves two records. The first was
    // last written by the entry with the string "true", and that reads as not running.
    EXPECT_FALSE(manager->services.get(0)->running);
}

TEST_F(MultiplayerManagerTest, TheFirstServicesUpdateAfterTheLoginCompletesIt)
{
    bool loggedIn = false;
    listen(manager->loginListeners, [&](json_t *) { loggedIn = true; });
    bridge->pollAnswers.push_back(R"([{"id":"connected","data":"12"}])");
    // The first frame takes the poll answer and reaches state 1, the second sends the login and
    // reaches state 2. That is still short of ready.
    OnlineTestKit::runFrame();
    OnlineTestKit::runFrame();
    EXPECT_EQ(manager->loginState, 2);
    EXPECT_FALSE(manager->isReady());

    manager->handleResult(R"([{"id":"services","list":[]},{"id":"DedaduzLoggedIn"}])");
    EXPECT_EQ(manager->loginState, 3);
    EXPECT_TRUE(manager->isReady());
    EXPECT_TRUE(loggedIn);

    // Readiness also depends on the page: the login state stays at 3, yet losing the page is
    // enough to make isReady() false.
    bridge->loaded = false;
    EXPECT_FALSE(manager->isReady());
}

TEST_F(MultiplayerManagerTest, NoPollWhileTheBridgeIsBusyOrThePageNotLoaded)
{
    OnlineTestKit::runFrame();
    EXPECT_EQ(bridge->polls, 1);
    bridge->webJSPendingScripts = 1;
    OnlineTestKit::runFrame();
    EXPECT_EQ(bridge->polls, 1);
    bridge->webJSPendingScripts = 0;
    bridge->loaded = false;
    OnlineTestKit::runFrame();
    EXPECT_EQ(bridge->polls, 1);
    bridge->loaded = true;
    // Blocked frames are not made up for: after two of them, one free frame adds a single poll,
    // from 1 to 2.
    OnlineTestKit::runFrame();
    EXPECT_EQ(bridge->polls, 2);
}

TEST_F(MultiplayerManagerTest, FiveDisconnectsInARowRetryTheKnownServer)
{
    int disconnects = 0;
    listen(manager->disconnectListeners, [&](json_t *) { ++disconnects; });
    manager->handleResult(R"([{"id":"connected","data":"1"}])");
    // Disconnects one to four must not open a page. Opening is queued, so a frame has to run
    // before the empty list means anything.
    for (int i = 0; i < 4; ++i)
    {
        manager->handleResult(R"([{"id":"disconnected"}])");
    }
    OnlineTestKit::runFrame(); // runs any queued page open
    EXPECT_TRUE(bridge->opened.empty());
    EXPECT_FALSE(manager->connected);

    // The fifth reaches the limit and reopens the address set in SetUp. The listener is told about
    // each disconnect, including those that arrive while already disconnected, hence 5 calls.
    manager->handleResult(R"([{"id":"disconnected"}])");
    OnlineTestKit::runFrame();
    EXPECT_EQ(bridge->opened, (std::vector<std::string>{"http://127.0.0.1:1/app.html"}));
    EXPECT_EQ(disconnects, 5);

    // A "connected" in between starts the count again.
    manager->handleResult(R"([{"id":"connected","data":"1"},{"id":"disconnected"}])");
    // The count stood at 5 or had been restarted by the retry. "connected" clears it and the
    // "disconnected" behind it makes it 1.
    EXPECT_EQ(manager->disconnectCount, 1);
}

TEST_F(MultiplayerManagerTest, ReportsAreSentOnlyWhenConnectedAndMovesOnlyInAnOnlineMatch)
{
    FakeFlow flow;
    gMultiplayerGameFlow = &flow;
    const CCVector3 location{0.5f, 0.0f, -1.0f};

    manager->sendPickup("p", "health", "7");
    manager->sendAttackDamage("v", "a", 1);
    EXPECT_TRUE(bridge->takeScripts().empty()) << "not connected";

    manager->handleResult(R"([{"id":"connected","data":"p"}])");
    // Connected now, but the flow reports no online match. These moves are dropped, not kept for
    // later, as the exact list further down shows.
    manager->sendShootAt("enemy");
    manager->sendGotoLocation(location);
    EXPECT_TRUE(bridge->takeScripts().empty()) << "no online match";

    flow.online = true;
    manager->sendShootAt("enemy");
    manager->sendGotoLocation(location);
    manager->sendPickup("p", "health", "");
    manager->sendAttackDamage("p", "ai", 1);
    // Coordinates are written with six decimals and joined by commas, and an empty pickup ID is
    // sent as "0". The scripts come out in call order.
    EXPECT_EQ(bridge->takeScripts(),
              (std::vector<std::string>{
                  "VozedevAvirez.shootAt( \"enemy\" );",
                  "VozedevAvirez.gotoLocation( \"0.500000,0.000000,-1.000000\" );",
                  "socket.emit( 'BSRegisterPickup', { playerID:\"p\", pickupType:\"health\", pickupID:\"0\" } );",
                  "socket.emit( 'BSRegisterAttackDamage', \"p\", \"ai\", 1 );",
              }));

    bridge->loaded = false;
    manager->sendShootAt("enemy");
    EXPECT_TRUE(bridge->takeScripts().empty()) << "page not loaded";
}

TEST_F(MultiplayerManagerTest, PausingDisconnectsAndResumingReconnects)
{
    int disconnects = 0;
    listen(manager->disconnectListeners, [&](json_t *) { ++disconnects; });
    // The disconnect script and the listener call happen inside pause() itself, with no frame and
    // no answer from the page needed.
    gEngine->pause();
    EXPECT_EQ(bridge->takeScripts(), (std::vector<std::string>{"forceDisconnect();"}));
    EXPECT_EQ(disconnects, 1);

    // Puts the manager in the middle of a login, so that the 0 checked below proves that resuming
    // starts the login over.
    manager->loginState = 2;
    manager->connectAttempts = 0;
    gEngine->resume();
    OnlineTestKit::runFrame();
    EXPECT_EQ(manager->loginState, 0);
    EXPECT_EQ(bridge->opened.size(), 1u);
}
// The lobby's answer becomes the game page's address, so only a host (with its port) is taken;
// an empty or otherwise unusable answer is a failed one, retried after the usual 3 s.
TEST_F(MultiplayerManagerTest, OnlyAHostAndPortFromTheLobbyOpensAPage)
{
    // A request may still be waiting or already be in progress, so both lists are searched. The
    // pointers remain the URL manager's and are good only until it drops the request.
    auto lobbyRequests = [] {
        std::vector<CCURLRequest *> found;
        for (const CCTypedList<CCURLRequest> *list : {&gEngine->urlManager->queued, &gEngine->urlManager->current})
        {
            for (int i = 0; i < list->count(); ++i)
            {
                CCURLRequest *request = list->get(i);
                if (request->url.contains("/backend/lobby.php?list&client="))
                {
                    found.push_back(request);
                }
            }
        }
        return found;
    };
    const struct
    {
        const char *answer;
        const char *opened; // null: a failed answer
    } cases[] = {
        {"127.0.0.1:9\r\n", "http://127.0.0.1:9/app.html"},
        {"games.example.com", "http://games.example.com/app.html"},
        {"", nullptr},
        {" \n", nullptr},
        {"file:///x?", nullptr},
        {"http://evil.example.com:80", nullptr},
        {"host:80/other", nullptr},
        {"host:", nullptr},
        {":80", nullptr},
        {"host:123456", nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.answer);
        // With no known address, serverConnect() has to ask the lobby. The earlier case may have
        // stored one, so it is cleared each time.
        serverAddress.set("");
        bridge->opened.clear();
        manager->connectAttempts = 5;
        manager->serverConnect();
        const std::vector<CCURLRequest *> asked = lobbyRequests();
        ASSERT_EQ(asked.size(), 1u);
        // Plays the network's part by hand: the request is marked as downloaded and given the
        // answer, and the following frames let the manager pick it up.
        asked[0]->state = CCURLRequest::StateDownloaded;
        asked[0]->data.set(c.answer);
        ASSERT_TRUE(OnlineTestKit::runFramesUntil(
            [&] {
                // The answer has been consumed once no lobby request is left in the downloaded
                // state.
                for (const CCURLRequest *request : lobbyRequests())
                {
                    if (request->state == CCURLRequest::StateDownloaded)
                    {
                        return false;
                    }
                }
                return true;
            },
            5000));
        OnlineTestKit::runFrame(); // runs any queued page open
        if (c.opened)
        {
            EXPECT_EQ(bridge->opened, (std::vector<std::string>{c.opened}));
        }
        else
        {
            // A refused answer opens nothing and is not stored as the server address. The retry
            // waits in an updater, so no new request may exist yet.
            EXPECT_TRUE(bridge->opened.empty());
            EXPECT_TRUE(serverAddress.isEmpty());
            EXPECT_TRUE(lobbyRequests().empty()) << "asked again at once";
        }
        // Left in place, the retry could add a second lobby request during a later case, where
        // exactly one is expected.
        gEngine->updaters.deleteObjects(); // the pending 3 s retry
    }
}
} // namespace
