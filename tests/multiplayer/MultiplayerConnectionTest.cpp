// The connection against the stand-in services in a real hidden web view: start-up, login,
// the country flag, a restart of the services mid-game and a lobby that is down.
#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/ServicesProcess.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCText.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"
#include "multiplayer/MultiplayerGameFlow.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "platform/CCAppManager.h"
#include "platform/CCWebJS.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The real platform side, noting every script it evaluates except the polls.
class RecordingAppManager : public CCAppManager
{
public:
    // Kept in the order the scripts run. The start-up test compares the complete list, so an
    // additional, missing or reordered script fails it.
    std::vector<std::string> scripts;

protected:
    void evaluateWebJS(const char *script, CCText &result) override
    {
        // The poll is recognised by its complete text. A poll worded differently would be recorded
        // and upset the exact comparison in the start-up test.
        if (std::string(script) != "pollNativeAppUpdates();")
        {
            scripts.emplace_back(script);
        }
        // The script still runs in the real page after being noted, otherwise no login would come
        // back.
        CCAppManager::evaluateWebJS(script, result);
    }
};

// Counts how often a listener list runs it. It lives in the fixture, not on the heap, so the
// manager's lists must let go of it before the fixture ends.
class Counter : public CCLambdaCallback
{
public:
    void run() override { ++count; }
    int count = 0;
};

// Collects the flag paths the connection reports and says that no online match is running.
class FlagFlow : public MultiplayerGameFlow
{
public:
    void showFlag(const char *path) override { flags.emplace_back(path); }
    bool isOnlineMatch() const override { return false; }
    std::vector<std::string> flags;
};

class MultiplayerConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_SERVICES();
        // The address is global and outlives a test. Without this an address found by an earlier
        // test would still be there, and the lobby-down test expects it to be empty during the
        // outage.
        serverAddress.set("");
        OnlineTestKit::createEngine();
        bridge = std::make_unique<RecordingAppManager>();
        gMultiplayerGameFlow = &flow;
    }

    void TearDown() override
    {
        // The manager is null when a test stops before startManager. The listeners come off before
        // deleteEngine, because the engine owns the manager and the lists go with it.
        if (manager)
        {
            manager->loginListeners.remove(&logins);
            manager->disconnectListeners.remove(&disconnects);
        }
        OnlineTestKit::deleteEngine();
        gMultiplayerGameFlow = nullptr;
        // The web view object is deleted by hand, after the engine and before the bridge that
        // holds the pointer to it.
        if (bridge)
        {
            delete bridge->webJS;
        }
        bridge.reset();
        serverAddress.set("");
        ServicesProcess *services = OnlineTestKit::services();
        // When services() has nothing to offer, the pointer the test kept is the remaining way to
        // bring the services up again for the tests that follow.
        if (!services && restartedServices)
        {
            restartedServices->restart();
        }
    }

    // The listeners are added before the scene joins the engine, so the first login cannot slip
    // past the counters.
    void startManager()
    {
        manager = new SceneMultiplayerManager();
        manager->loginListeners.add(&logins);
        manager->disconnectListeners.add(&disconnects);
        gEngine->addScene(manager);
    }

    // The login count is not reset, so after a reconnection the first login still satisfies this.
    // The restart test therefore waits for a count of 2 with its own condition.
    bool ready(int timeoutMs)
    {
        return OnlineTestKit::runFramesUntil([&] { return manager->isReady() && logins.count > 0; }, timeoutMs);
    }

    std::unique_ptr<RecordingAppManager> bridge;
    SceneMultiplayerManager *manager = nullptr; // owned by the engine
    Counter logins;
    Counter disconnects;
    FlagFlow flow;
    // Set by the tests that stop or restart the services, before they do so, so TearDown has it
    // even when an assertion ends the test early.
    ServicesProcess *restartedServices = nullptr;
};

TEST_F(MultiplayerConnectionTest, StartUpAsksTheLobbyOpensThePageAndLogsIn)
{
    QDir(QString::fromUtf8(applicationRootPath())).mkpath("Resources/common/flags");
    QFile flag(QString::fromUtf8(applicationRootPath()) + "Resources/common/flags/flag_uk.png");
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();

    startManager();
    ASSERT_TRUE(ready(20000)) << "loginState " << manager->loginState;

    const std::string expectedAddress = "127.0.0.1:" + std::to_string(OnlineTestKit::services()->port());
    EXPECT_EQ(std::string(serverAddress.buffer), expectedAddress);
    ASSERT_NE(bridge->webJS, nullptr);
    EXPECT_EQ(std::string(bridge->webJS->pageURL()), "http://" + expectedAddress + "/app.html");
    EXPECT_FALSE(manager->loginID.isEmpty());
    EXPECT_EQ(bridge->scripts, (std::vector<std::string>{"login( \"" + std::string(manager->loginID.buffer) + "\" );",
                                                         "serviceLoginID( \"dedaduz.js\" );"}));
    EXPECT_EQ(logins.count, 1);

    // The stand-in places loopback players in its default country.
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return !flow.flags.empty(); }, 5000));
    EXPECT_EQ(flow.flags, (std::vector<std::string>{"Resources/common/flags/flag_uk.png"}));
    EXPECT_STREQ(manager->countryCode.buffer, "uk");
}

TEST_F(MultiplayerConnectionTest, ServicesRestartedMidGameAreReconnectedTo)
{
    startManager();
    ASSERT_TRUE(ready(20000));
    // Copied into a string, since the manager's buffer may be rewritten by the second login.
    const std::string firstLogin = manager->loginID.buffer;

    ServicesProcess *services = OnlineTestKit::services();
    restartedServices = services;
    ASSERT_TRUE(services->restart()) << services->error().toStdString();
    // The loss has to be seen first. Otherwise the old connection, still ready, could be mistaken
    // for the new one.
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return disconnects.count > 0; }, 20000));
    EXPECT_FALSE(manager->isReady());

    // The first login left the count at 1, so 2 proves that a second login took place.
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return manager->isReady() && logins.count >= 2; }, 40000))
        << "loginState " << manager->loginState << ", connected " << manager->connected;
    // The page keeps its identity across the reconnection.
    EXPECT_EQ(std::string(manager->loginID.buffer), firstLogin);
}

// Lobby requests the URL manager holds now.
std::vector<const CCURLRequest *> lobbyRequests()
{
    std::vector<const CCURLRequest *> found;
    // Both lists are searched, so a request that moves from waiting to running still counts as the
    // same pending attempt.
    for (const CCTypedList<CCURLRequest> *list : {&gEngine->urlManager->queued, &gEngine->urlManager->current})
    {
        for (int i = 0; i < list->count(); ++i)
        {
            const CCURLRequest *request = list->get(i);
            if (request->url.contains("/backend/lobby.php?list&client=tanks"))
            {
                found.push_back(request);
            }
        }
    }
    return found;
}

TEST_F(MultiplayerConnectionTest, ALobbyThatIsDownIsAskedAgainEveryThreeSeconds)
{
    ServicesProcess *services = OnlineTestKit::services();
    restartedServices = services;
    // Stopped before the manager exists, so its very first lobby request already fails.
    services->stop();

    startManager();
    // An attempt is a lobby request appearing where there was none (a refused connection fails
    // well within the 3 s between attempts).
    std::vector<qint64> attempts;
    // Remembers the previous frame, so that an attempt is counted when it starts and not in each
    // frame it lasts: none, held, held, none, held gives two attempts.
    bool pending = false;
    QElapsedTimer clock;
    clock.start();
    // The condition ends the loop after 7.5 s, enough for attempts near 0, 3 and 6 s; the 10 s are
    // an outer limit.
    OnlineTestKit::runFramesUntil(
        [&] {
            const bool now = !lobbyRequests().empty();
            if (now && !pending)
            {
                attempts.push_back(clock.elapsed());
            }
            pending = now;
            return clock.elapsed() > 7500;
        },
        10000);
    ASSERT_GE(attempts.size(), 3u);
    for (size_t i = 1; i < attempts.size(); ++i)
    {
        // Starts at 100 ms and 3150 ms give a gap of 3050 ms, which passes. The range leaves room
        // for frame timing on both sides of 3 s.
        const qint64 gap = attempts[i] - attempts[i - 1];
        EXPECT_GE(gap, 2900) << "attempt " << i;
        EXPECT_LE(gap, 4000) << "attempt " << i;
    }
    EXPECT_TRUE(serverAddress.isEmpty());
    // Two failures suffice although three attempts were seen, because the third may still be
    // pending.
    EXPECT_GE(manager->lobbyFailures, 2) << "the game flow is not told that no server answers";

    // The same manager must recover by itself once the lobby answers, and its login sets the
    // failure count back to 0.
    ASSERT_TRUE(services->restart()) << services->error().toStdString();
    ASSERT_TRUE(ready(20000));
    EXPECT_EQ(manager->lobbyFailures, 0);
}
} // namespace
