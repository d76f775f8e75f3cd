// A download whose server stops answering, seen from the player's side: the request fails (or
// falls back to what the cache has) in bounded time, and the downloads queued behind it, such
// as the leaderboards behind a stuck model, still arrive.
#include "DownloadTest.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCDeviceURLManager.h"
#include "engine/CCFileManager.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace
{
struct Delivery
{
    int state = -1;
    std::string data;
    qint64 atMilliseconds = 0;
};

class Recorder : public CCURLCallback
{
public:
    Recorder(std::map<std::string, Delivery> *log, std::string name, const QElapsedTimer *clock)
        : log(log), name(std::move(name)), clock(clock)
    {
    }
    void run() override
    {
        (*log)[name] = Delivery{request->state,
                                std::string(request->data.cString(), static_cast<size_t>(request->data.length)),
                                clock->elapsed()};
    }

private:
    std::map<std::string, Delivery> *log;
    std::string name;
    const QElapsedTimer *clock;
};

class DownloadRecovery : public DownloadTest
{
};

TEST_F(DownloadRecovery, AServerThatFallsSilentFailsTheRequestAndTheQueueMovesOn)
{
    EXPECT_GE(CCDeviceURLManager::kTransferTimeoutMs, 5000) << "slow but working servers must not be cut off";
    EXPECT_LE(CCDeviceURLManager::kTransferTimeoutMs, 60000) << "a player would give up before the game does";
    ASSERT_EQ(engine.urlManager->device->manager.transferTimeout(), CCDeviceURLManager::kTransferTimeoutMs);
    // The real limit in a test's time; the rule is the same.
    engine.urlManager->device->manager.setTransferTimeout(600);

    struct Case
    {
        const char *name;
        bool silent;            // never answers
        bool stopsMidReply;     // answers half and falls silent
        const char *cachedCopy; // an older copy in the cache, or null
        int state;
        const char *data;
    };
    const Case cases[] = {
        {"never answers", true, false, nullptr, CCURLRequest::StateNetworkError, ""},
        {"stops mid-reply", false, true, nullptr, CCURLRequest::StateNetworkError, ""},
        // The half that arrived is neither delivered nor cached: the older copy stands in.
        {"stops mid-reply with a cached copy", false, true, "yesterday's board", CCURLRequest::StateStaleCache,
         "yesterday's board"},
    };
    int index = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string stuck = "/stuck" + std::to_string(index), next = "/next" + std::to_string(index);
        const std::string cacheName = "board" + std::to_string(index++) + ".json";
        TestHttpServer::Route route;
        route.body = QByteArray(4096, 'x');
        route.hold = c.silent;
        route.stopMidReply = c.stopsMidReply;
        server.setRoute(stuck.c_str(), route);
        if (c.cachedCopy)
        {
            ASSERT_TRUE(CCFileManager::saveCachedFile(cacheName.c_str(), c.cachedCopy,
                                                      static_cast<int>(std::strlen(c.cachedCopy))));
        }

        std::map<std::string, Delivery> log;
        QElapsedTimer clock;
        clock.start();
        // Plain requests run one at a time: the second waits for the stuck one.
        engine.urlManager->requestURL(server.url(stuck.c_str()).constData(), new Recorder(&log, "stuck", &clock), 0,
                                      cacheName.c_str(), false, 0);
        engine.urlManager->requestURL(server.url(next.c_str()).constData(), new Recorder(&log, "next", &clock), 0);

        ASSERT_TRUE(pumpUntil([&] { return log.size() == 2; }, 10000)) << "a request stayed open";
        EXPECT_EQ(log["stuck"].state, c.state);
        EXPECT_EQ(log["stuck"].data, c.data);
        EXPECT_GE(log["stuck"].atMilliseconds, 500) << "failed before the server had its time";
        EXPECT_EQ(log["next"].state, CCURLRequest::StateDownloaded);
        EXPECT_EQ(log["next"].data, "body of " + next);
        CCText cached;
        const int length = CCFileManager::readCachedFile(cacheName.c_str(), cached);
        EXPECT_EQ(length < 0 ? std::string("<none>") : std::string(cached.buffer, static_cast<size_t>(length)),
                  c.cachedCopy ? c.cachedCopy : "<none>");
    }
}
} // namespace
