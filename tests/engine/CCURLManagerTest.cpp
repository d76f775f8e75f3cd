/*
 * Runs CCURLManager against a local test server and checks its queueing, merging, throttling,
 * caching, size limits and cancelling. requestURL() either answers from the cache inside the call
 * or queues a request, which goes out and finishes while the test pumps the engine. The manager
 * then runs the request's callbacks and destroys them. Recording callbacks copy what they see into
 * a shared log, and the tests compare that log with what the server received.
 */
#include "DownloadTest.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCFileManager.h"
#include "engine/CCFrameTime.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utime.h>
#include <vector>

namespace
{

// A copy of what the request held during run(), because the test looks at it after the manager may
// have dropped the request.
struct Delivery
{
    std::string name;
    int state;
    std::string data;
    float sentAt;
    float lifetime;
    std::string errorBody;
};

struct DeliveryLog
{
    std::vector<Delivery> deliveries;
    // Counts callbacks that were freed, whether they ran or not, so a test can tell that cancelled
    // ones do not leak.
    int destroyed = 0;
};

class RecordingCallback : public CCURLCallback
{
public:
    // The log is borrowed and must outlive the callback; the name is copied.
    RecordingCallback(DeliveryLog *log, const char *name) : log(log), name(name) {}
    ~RecordingCallback() override { log->destroyed++; }
    void run() override
    {
        // Data and error body are copied by length, so zero bytes survive. cString() supplies ""
        // where a text was never set.
        log->deliveries.push_back(Delivery{
            name, request->state, std::string(request->data.cString(), request->data.length), request->timeRequestSent,
            gEngine->time.lifetime, std::string(request->errorBody.cString(), request->errorBody.length)});
    }

private:
    DeliveryLog *log;
    std::string name;
};

class CCURLManagerTest : public DownloadTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it is in, so the base set-up may return with
        // the engine unusable. The check keeps the next lines from touching it in that case.
        DownloadTest::SetUp();
        if (!HasFatalFailure())
        {
            urls = engine.urlManager.get();
        }
    }

    // The condition never holds, so this runs for the full time. Tests use it to show that nothing
    // more arrives.
    void pumpFor(int milliseconds)
    {
        pumpUntil([] { return false; }, milliseconds);
    }

    // The manager takes ownership of the returned callback, so a test must not delete it.
    CCURLCallback *record(const char *name) { return new RecordingCallback(&log, name); }
    std::string url(const char *path) const { return server.url(path).toStdString(); }

    // Saves a cache file and sets its times back by ageSeconds, so that expiry can be tested
    // without waiting. The assertions require a void function, and a failure here does not stop
    // the calling test.
    void writeCache(const char *name, const char *contents, int ageSeconds)
    {
        ASSERT_TRUE(CCFileManager::saveCachedFile(name, contents, static_cast<int>(std::strlen(contents))));
        CCText path;
        CCFileManager::getFilePath(path, name, ResourceCache);
        const time_t then = std::time(nullptr) - ageSeconds;
        utimbuf times{then, then};
        ASSERT_EQ(utime(path.buffer, &times), 0);
    }
    std::string readCache(const char *name)
    {
        CCText data;
        const int length = CCFileManager::readCachedFile(name, data);
        // A negative length means there is no file; the marker keeps that apart from an empty one.
        return length < 0 ? "<missing>" : std::string(data.buffer, length);
    }

    CCURLManager *urls = nullptr;
    DeliveryLog log;
};

TEST_F(CCURLManagerTest, DuplicateRequestsMergeIntoOneDownload)
{
    urls->requestURL(url("/same").c_str(), record("first"), 0);
    urls->requestURL(url("/same").c_str(), record("second"), 0);
    urls->requestURL(url("/same").c_str(), record("cached variant"), 0, "same.txt", true, 60); // other useCache
    // Three callers but two requests: the first two merge, while the third differs in its cache
    // settings and stays separate.
    EXPECT_EQ(urls->queued.count(), 2);

    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 3; }));
    // Further pumping would bring out a second delivery or an extra download.
    pumpFor(100);
    ASSERT_EQ(log.deliveries.size(), 3u);
    EXPECT_EQ(server.hits.size(), 2);
    for (const Delivery &d : log.deliveries)
    {
        EXPECT_EQ(d.state, CCURLRequest::StateDownloaded) << d.name;
        EXPECT_EQ(d.data, "body of /same") << d.name;
    }
    // Callbacks of a merged request run in the order they were added.
    EXPECT_EQ(log.deliveries[0].name, "first");
    EXPECT_EQ(log.deliveries[1].name, "second");
    EXPECT_EQ(log.destroyed, 3);
    EXPECT_EQ(readCache("same.txt"), "body of /same");
}

TEST_F(CCURLManagerTest, ReplyHeadersAreKept)
{
    // Headers are read inside run(), while the request is at hand, and copied into the test's own
    // variables.
    struct HeaderCallback : CCURLCallback
    {
        std::vector<std::string> *names;
        std::string *path;
        void run() override
        {
            for (int i = 0; i < request->headerNames.count(); ++i)
            {
                names->push_back(request->headerNames.get(i)->buffer);
            }
            // The lower-case name finds the server's "X-Test-Path", so the lookup ignores case.
            const CCText *value = request->findHeader("x-test-path");
            *path = value ? value->buffer : "<none>";
        }
    };
    std::vector<std::string> names;
    std::string path;
    auto *callback = new HeaderCallback();
    callback->names = &names;
    callback->path = &path;
    urls->requestURL(url("/headers").c_str(), callback, 0);
    ASSERT_TRUE(pumpUntil([&] { return !path.empty(); }));
    EXPECT_EQ(path, "/headers");
    // The stored names keep the order and spelling of the reply.
    EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "X-Test-Path", "Content-Length", "Connection"}));
}

TEST_F(CCURLManagerTest, UrgentRequestsGoFirstAndAtMostTwoAreInFlight)
{
    for (const char *path : {"/a", "/b", "/c", "/d", "/e"})
    {
        server.setRoute(path, TestHttpServer::Route{200, QByteArray("body of ") + path, 150, false});
    }
    // The plain requests are queued first, so their late departure below can only come from the
    // priorities.
    urls->requestURL(url("/a").c_str(), record("a"), 0);
    urls->requestURL(url("/b").c_str(), record("b"), 0);
    urls->requestURL(url("/c").c_str(), record("c"), 1);
    urls->requestURL(url("/d").c_str(), record("d"), 3);
    urls->requestURL(url("/e").c_str(), record("e"), 1);
    // Stays set while urgent requests are waiting; it is false again once they have gone.
    EXPECT_TRUE(urls->priorityPending);

    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 5; }, 10000));
    std::vector<QByteArray> order;
    for (const TestHttpServer::Hit &hit : server.hits)
    {
        order.push_back(hit.path);
    }
    ASSERT_EQ(order.size(), 5u);
    // d and c leave together (two urgent ones); e takes the first free slot; the plain ones
    // go one at a time after every urgent one.
    EXPECT_EQ(std::set<QByteArray>(order.begin(), order.begin() + 2), (std::set<QByteArray>{"/c", "/d"}));
    EXPECT_EQ(order[2], "/e");
    EXPECT_EQ(order[3], "/a");
    EXPECT_EQ(order[4], "/b");
    EXPECT_EQ(server.maxOpen, 2);
    EXPECT_FALSE(urls->priorityPending);
}

TEST_F(CCURLManagerTest, PlainRequestsRunOneAtATime)
{
    for (const char *path : {"/p1", "/p2", "/p3"})
    {
        server.setRoute(path, TestHttpServer::Route{200, "x", 100, false});
        urls->requestURL(url(path).c_str(), record(path), 0);
    }
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 3; }));
    // A second slot exists, but plain requests leave it unused even when nothing urgent is
    // waiting.
    EXPECT_EQ(server.maxOpen, 1);
}

// A throttle spaces only the requests that name it: other requests to the same host (the
// lobby, pictures) go as soon as a slot is free.
TEST_F(CCURLManagerTest, AThrottleSpacesOnlyTheRequestsThatNameIt)
{
    // Registers a named throttle with the smallest gap, in seconds, between two requests that use
    // the name.
    urls->addThrottle("profile", 1.0f);
    urls->addThrottle("profile", 5.0f); // same name: ignored
    ASSERT_EQ(urls->throttles.count(), 1);
    urls->requestURL(url("/me").c_str(), record("me"), 1, nullptr, false, 0, 0.0f, "profile");
    urls->requestURL(url("/friend").c_str(), record("friend"), 1, nullptr, false, 0, 0.0f, "profile");
    urls->requestURL(url("/other").c_str(), record("other"), 1, nullptr, false, 0, 0.0f, "profile");
    urls->requestURL(url("/lobby").c_str(), record("lobby"), 1);
    urls->requestURL(url("/picture").c_str(), record("picture"), 1);
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 5; }, 8000));

    // Looked up by name, because replies to unthrottled requests may come in between.
    std::map<std::string, float> sentAt;
    for (const Delivery &d : log.deliveries)
    {
        sentAt[d.name] = d.sentAt;
    }
    // The gap is one second, so the throttle's first value still holds. With 5 seconds the third
    // request would leave 10 seconds after the first, past the 8 allowed for pumping.
    EXPECT_GE(sentAt["friend"] - sentAt["me"], 1.0f);
    EXPECT_GE(sentAt["other"] - sentAt["friend"], 1.0f);
    // Same host and same priority, but no throttle name, so these do not wait for the profile
    // requests.
    EXPECT_LT(sentAt["lobby"] - sentAt["me"], 0.5f);
    EXPECT_LT(sentAt["picture"] - sentAt["me"], 0.5f);
}

TEST_F(CCURLManagerTest, DelayedRequestWaitsForItsTime)
{
    const float queuedAt = engine.time.lifetime;
    urls->requestURL(url("/later").c_str(), record("later"), 0, nullptr, false, 0, 2.0f);
    // 1.5 seconds is short of the 2-second delay, so nothing may have reached the server yet.
    pumpFor(1500);
    EXPECT_EQ(server.hits.size(), 0);
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 1; }));
    EXPECT_GE(log.deliveries[0].sentAt - queuedAt, 2.0f);
}

// A manager handed its own frame time goes by it alone: the engine's clock stands still here.
TEST_F(CCURLManagerTest, DelaysGoByTheFrameTimeTheManagerIsHanded)
{
    // Declared before the manager, which keeps using it, so that it is destroyed after it.
    CCFrameTime frameTime;
    CCURLManager manager(&frameTime);
    // A null callback is accepted: the request is still sent, with nobody to tell.
    manager.requestURL(url("/later").c_str(), nullptr, 0, nullptr, false, 0, 2.0f);
    // Two points in time before the 2-second delay is over and one after it.
    const float steps[] = {0.0f, 1.9f, 2.1f};
    const bool sentAfter[] = {false, false, true};
    for (int i = 0; i < 3; ++i)
    {
        frameTime.lifetime = steps[i];
        manager.startRequests();
        // A delayed request already sits in the current list while it waits; its state, not the
        // list, tells whether it has been sent.
        ASSERT_EQ(manager.current.count(), 1);
        EXPECT_EQ(manager.current.first()->state != CCURLRequest::StateQueued, sentAfter[i])
            << "at " << steps[i] << " s";
    }
    EXPECT_FLOAT_EQ(manager.current.first()->timeRequestSent, 2.1f);
    // Checked before pumping, which moves the engine's clock.
    EXPECT_EQ(engine.time.lifetime, 0.0f);
    ASSERT_TRUE(pumpUntil([&] { return server.hits.size() == 1; }));
}

TEST_F(CCURLManagerTest, FreshCacheAnswersInsideRequestURL)
{
    writeCache("fresh.txt", "cached fresh", 10);
    // The file was saved as "fresh.txt" and is found through a longer path, so only the last path
    // component names the cache file.
    urls->requestURL(url("/fresh").c_str(), record("fresh"), 0, "cache/photos/fresh.txt", true, 60);
    ASSERT_EQ(log.deliveries.size(), 1u); // before any paint
    EXPECT_EQ(log.deliveries[0].state, CCURLRequest::StateFromCache);
    EXPECT_EQ(log.deliveries[0].data, "cached fresh");

    writeCache("ancient.txt", "cached ancient", 86400 * 30);
    // A maximum age of -1 accepts a copy of any age, here 30 days.
    urls->requestURL(url("/ancient").c_str(), record("ancient"), 0, "ancient.txt", true, -1);
    ASSERT_EQ(log.deliveries.size(), 2u);
    EXPECT_EQ(log.deliveries[1].state, CCURLRequest::StateFromCache);
    EXPECT_EQ(log.deliveries[1].data, "cached ancient");

    // A request answered from the cache enters neither list.
    EXPECT_EQ(urls->queued.count() + urls->current.count(), 0);
    pumpFor(100);
    EXPECT_EQ(server.hits.size(), 0);
}

TEST_F(CCURLManagerTest, ExpiredCacheGoesToTheNetworkAndIsRefreshed)
{
    writeCache("old.txt", "old copy", 120);
    // The copy is 120 seconds old and at most 60 are allowed, so it is not served up front.
    urls->requestURL(url("/old").c_str(), record("old"), 0, "old.txt", true, 60);
    EXPECT_TRUE(log.deliveries.empty());
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 1; }));
    EXPECT_EQ(log.deliveries[0].state, CCURLRequest::StateDownloaded);
    EXPECT_EQ(log.deliveries[0].data, "body of /old");
    EXPECT_EQ(readCache("old.txt"), "body of /old");
}

TEST_F(CCURLManagerTest, NetworkErrorFallsBackToAStaleCopy)
{
    server.setRoute("/gone", TestHttpServer::Route{404, "not here", 0, false});
    writeCache("gone.txt", "stale but useful", 86400);
    // The copy is a day old, so it is too old to answer directly but still good enough once the
    // download fails.
    urls->requestURL(url("/gone").c_str(), record("with copy"), 0, "gone.txt", true, 60);
    urls->requestURL(url("/gone").c_str(), record("without copy"), 1); // no cache file: its own request
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 2; }));
    ASSERT_EQ(log.deliveries[0].name, "without copy"); // urgent went first
    EXPECT_EQ(log.deliveries[0].state, CCURLRequest::StateNetworkError);
    EXPECT_EQ(log.deliveries[0].data, "");
    EXPECT_EQ(log.deliveries[0].errorBody, "not here"); // why it was refused stays readable
    // A state of its own lets a callback tell an outdated copy from a fresh cache answer.
    EXPECT_EQ(log.deliveries[1].state, CCURLRequest::StateStaleCache);
    EXPECT_EQ(log.deliveries[1].data, "stale but useful");
    EXPECT_EQ(log.deliveries[1].errorBody, "not here");
    EXPECT_EQ(readCache("gone.txt"), "stale but useful"); // an error never overwrites the cache

    // Nobody listening at all.
    server.stop();
    writeCache("down.txt", "offline copy", 86400);
    urls->requestURL(url("/down").c_str(), record("down"), 0, "down.txt", true, 60);
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 3; }));
    // A refused connection takes the same way back to the cache as an error status.
    EXPECT_EQ(log.deliveries[2].state, CCURLRequest::StateStaleCache);
    EXPECT_EQ(log.deliveries[2].data, "offline copy");
}

TEST_F(CCURLManagerTest, CancelAllDropsRequestsAndIgnoresLateReplies)
{
    // The last flag makes the server hold its reply until releaseHeld(), so both requests are
    // certain to be in flight when they are cancelled.
    server.setRoute("/held1", TestHttpServer::Route{200, "late", 0, true});
    server.setRoute("/held2", TestHttpServer::Route{200, "late", 0, true});
    urls->requestURL(url("/held1").c_str(), record("held1"), 1);
    urls->requestURL(url("/held2").c_str(), record("held2"), 1);
    // Both slots are taken by urgent requests, so this one is still queued and cancelAll() has to
    // empty both lists.
    urls->requestURL(url("/queued").c_str(), record("queued"), 0);
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 2; }));

    urls->cancelAll();
    // All three callbacks are destroyed without having run.
    EXPECT_EQ(log.destroyed, 3);
    EXPECT_EQ(urls->current.count() + urls->queued.count(), 0);
    EXPECT_FALSE(urls->priorityPending);

    // The replies are let go only now and must not reach a request that is gone.
    server.releaseHeld();
    pumpFor(300);
    EXPECT_TRUE(log.deliveries.empty());

    // The manager still works afterwards.
    urls->requestURL(url("/held1").c_str(), record("again"), 0);
    // Nothing has been pumped since the request was queued, so the new route is in place before
    // the request leaves.
    server.setRoute("/held1", TestHttpServer::Route{200, "fresh", 0, false});
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 1; }));
    EXPECT_EQ(log.deliveries[0].name, "again");
    EXPECT_EQ(log.deliveries[0].data, "fresh");
}

TEST_F(CCURLManagerTest, CallbackMayCancelEverythingWhileRequestsFinish)
{
    // Calls back into the manager from inside run(), while the manager is still working through
    // the callbacks of the same request.
    struct Canceller : CCURLCallback
    {
        CCURLManager *urls;
        int *ran;
        void run() override
        {
            (*ran)++;
            urls->cancelAll();
        }
    };
    int ran = 0;
    auto *canceller = new Canceller();
    canceller->urls = urls;
    canceller->ran = &ran;
    // This and the next request merge into one, with the canceller as its first callback.
    urls->requestURL(url("/x").c_str(), canceller, 1);
    urls->requestURL(url("/x").c_str(), record("after canceller"), 1);
    // Held back so that a second request is in flight at the moment of the cancel.
    server.setRoute("/y", TestHttpServer::Route{200, "held", 0, true});
    urls->requestURL(url("/y").c_str(), record("other"), 1);
    ASSERT_TRUE(pumpUntil([&] { return ran == 1; }));
    pumpFor(200);
    // Callbacks of the finishing request still all run; everything else was dropped.
    ASSERT_EQ(log.deliveries.size(), 1u);
    EXPECT_EQ(log.deliveries[0].name, "after canceller");
    // One recorder was destroyed after running and one, "other", without running. The canceller
    // does not count itself.
    EXPECT_EQ(log.destroyed, 2);
}

TEST_F(CCURLManagerTest, RepliesPastTheirLimitAreCutWhileTheyArrive)
{
    // The limit is 65536 bytes; the oversized replies are 4096 times as long.
    constexpr int limit = 64 * 1024;
    constexpr qint64 hostile = 256LL * 1024 * 1024;
    struct Case
    {
        const char *path;
        int status;
        qint64 bytes;
        // Tells whether the server announces the length. If it does not, the excess can only be
        // noticed by counting the bytes as they arrive.
        bool statedLength;
        bool passes;
    };
    // The limit covers error replies as well, and it is inclusive: a reply of exactly 65536 bytes
    // passes.
    const Case cases[] = {
        {"/stated", 200, hostile, true, false},
        {"/unstated", 200, hostile, false, false},
        {"/refusal", 404, hostile, false, false},
        {"/at-limit", 200, limit, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.path);
        TestHttpServer::Route route;
        route.status = c.status;
        route.streamBytes = c.bytes;
        route.statedLength = c.statedLength;
        server.setRoute(c.path, route);
        // Server and log are shared by the rows, so both are reset before each one.
        server.streamedBytes = 0;
        log.deliveries.clear();
        // path + 1 skips the slash, so "/stated" is cached as "stated". The last argument is the
        // size limit in bytes.
        urls->requestURL(url(c.path).c_str(), record(c.path), 0, c.path + 1, false, 0, 0.0f, nullptr, limit);
        ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 1; }, 10000));
        const Delivery &d = log.deliveries[0];
        if (c.passes)
        {
            EXPECT_EQ(d.state, CCURLRequest::StateDownloaded);
            EXPECT_EQ(d.data.size(), size_t(limit));
            EXPECT_EQ(readCache(c.path + 1).size(), size_t(limit));
            continue;
        }
        // Reported as a network error even where the server answered 200.
        EXPECT_EQ(d.state, CCURLRequest::StateNetworkError);
        EXPECT_EQ(d.data.size(), 0u);
        // Nothing of a cut reply is handed on, not even the part that had arrived.
        EXPECT_EQ(d.errorBody.size(), 0u);
        // A cut reply must not leave a partial file that a later request could take for a complete
        // one.
        EXPECT_EQ(readCache(c.path + 1), "<missing>");
        // Cut at the first bytes past the limit: what left the server is the limit plus what
        // the socket buffers hold, nowhere near the whole reply.
        pumpFor(100);
        // 16 MiB allows for generous socket buffers and is still far below the 256 MiB of the
        // whole reply.
        EXPECT_LT(server.streamedBytes, 16 * 1024 * 1024);
    }
}

TEST_F(CCURLManagerTest, TooLargeRepliesFallBackToTheirCachedCopy)
{
    TestHttpServer::Route route;
    // 1 MiB, against a limit of 1000 bytes in the first request.
    route.streamBytes = 1024 * 1024;
    server.setRoute("/big", route);
    writeCache("big.txt", "older small copy", 3600);
    // useCache is false, so the copy is not looked at up front, yet it still serves as the
    // fallback once the reply is cut.
    urls->requestURL(url("/big").c_str(), record("big"), 0, "big.txt", false, 0, 0.0f, nullptr, 1000);
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 1; }));
    EXPECT_EQ(log.deliveries[0].state, CCURLRequest::StateStaleCache);
    EXPECT_EQ(log.deliveries[0].data.substr(0, 100), "older small copy");

    // A merged request takes the largest limit any asker gave.
    log.deliveries.clear();
    urls->requestURL(url("/big").c_str(), record("small limit"), 0, nullptr, false, 0, 0.0f, nullptr, 1000);
    urls->requestURL(url("/big").c_str(), record("large limit"), 0, nullptr, false, 0, 0.0f, nullptr, 2 * 1024 * 1024);
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 2; }));
    // The merged limit is 2 MiB, so the 1 MiB reply passes, and it goes to the asker with the
    // limit of 1000 as well.
    EXPECT_EQ(log.deliveries[0].state, CCURLRequest::StateDownloaded);
    EXPECT_EQ(log.deliveries[0].data.size(), size_t(1024 * 1024));
    EXPECT_EQ(log.deliveries[1].data.size(), size_t(1024 * 1024));
}

TEST_F(CCURLManagerTest, ACachedCopyPastTheLimitIsDeletedUnread)
{
    // 5000 bytes are over the limit of 4096. The copy is new and any age is accepted, so its size
    // is the only reason not to serve it.
    const std::string big(5000, 'b');
    writeCache("huge.txt", big.c_str(), 0);
    urls->requestURL(url("/huge").c_str(), record("huge"), 0, "huge.txt", true, -1, 0.0f, nullptr, 4096);
    EXPECT_TRUE(log.deliveries.empty()); // not served from the cache
    ASSERT_TRUE(pumpUntil([&] { return log.deliveries.size() == 1; }));
    EXPECT_EQ(log.deliveries[0].state, CCURLRequest::StateDownloaded);
    EXPECT_EQ(log.deliveries[0].data, "body of /huge");
    // The new reply fits the limit and has taken the place of the oversized file.
    EXPECT_EQ(readCache("huge.txt"), "body of /huge");
}

} // namespace
