/*
 * Drives the engine's frame loop with clocks under the tests' control and reads the outcome back
 * from a log of strings. The recording engine appends a line for each frame hook it overrides,
 * while jobs and updaters append both their runs and their destruction. Comparing one vector
 * therefore checks order, ownership and single execution together. Frame timing is checked through
 * the clock and the engine's time fields instead. The lifetime tests build their engines on the
 * heap, so that the log and the global can be examined after the engine is deleted.
 */
#include "engine/CCEngine.h"
#include "engine/CCFrameClock.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCTouchInput.h"
#include "engine/CCUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// Time moves only when the engine sleeps or the test says so.
class ManualClock : public CCFrameClock
{
public:
    long long now = 0;
    std::vector<int> sleeps;

    long long elapsedMilliseconds() const override { return now; }
    // Sleeping moves the clock by exactly the requested time, so a wait that is too long or too
    // short shows up in the frame delta.
    void sleepMilliseconds(int milliseconds) override
    {
        sleeps.push_back(milliseconds);
        now += milliseconds;
    }
};

using Log = std::vector<std::string>;

// Records the frame steps that a bare engine leaves to the layers above it.
class RecordingEngine : public CCEngine
{
public:
    // Virtual calls made from the base destructor would no longer reach this class, so the
    // shutdown has to happen here. The overrides of a class derived from this one are already out
    // of reach at this point, so such a class needs an explicit shutdown before deletion if its
    // hooks are to run.
    ~RecordingEngine() override { shutdown(); } // the window does this in the game
    Log *log;
    bool rendererReady = true;
    int startAppCalls = 0;
    // A copy of touch slot 0 taken during the camera step, so changes to the slot later in the
    // frame do not alter it.
    CCScreenTouch touchSeenByCameras;

    RecordingEngine(CCFrameClock *clock, Log *log) : CCEngine(clock), log(log) {}

    void startApp() override { ++startAppCalls; }

protected:
    bool setupRenderer() override { return rendererReady; }
    void removeFinishedScenes() override { log->push_back("removeFinishedScenes"); }
    void copyTouchesToCameras() override
    {
        log->push_back("copyTouchesToCameras");
        // Most tests here run frames without calling setupEngine, so there may be no touch input.
        if (touchInput)
        {
            touchSeenByCameras = touchInput->screenTouches[0];
        }
    }
    void dispatchTouches() override { log->push_back("dispatchTouches"); }
    void updateScenes() override { log->push_back("updateScenes"); }
    void refreshSceneCameraViews() override { log->push_back("refreshSceneCameraViews"); }
    void orientationTurning() override { log->push_back("orientationTurning"); }
    void renderFrame() override { log->push_back("renderFrame"); }
};

// Logs its name when run and "~name" when deleted, which shows whether a job ran before it was
// dropped. The optional follow-up runs after the name is logged and lets a test queue more work
// from inside a running job.
class Job : public CCLambdaCallback
{
public:
    Job(Log *log, std::string name, std::function<void()> then = nullptr)
        : log(log), name(std::move(name)), then(std::move(then))
    {
    }
    ~Job() override { log->push_back("~" + name); }
    void run() override
    {
        log->push_back(name);
        if (then)
        {
            then();
        }
    }

private:
    Log *log;
    std::string name;
    std::function<void()> then;
};

class RecordingUpdater : public CCUpdater
{
public:
    RecordingUpdater(Log *log, std::string name, int activeFrames)
        : log(log), name(std::move(name)), activeFrames(activeFrames)
    {
    }
    ~RecordingUpdater() override { log->push_back("~" + name); }
    bool update(float delta) override
    {
        lastDelta = delta;
        log->push_back(name + ".update");
        // Returns true for the first activeFrames calls and false after that. With 0 the very
        // first update reports the end; with 100 the updater outlasts the frames run here.
        return activeFrames-- > 0;
    }
    void finish() override { log->push_back(name + ".finish"); }
    void destruct() override { log->push_back(name + ".destruct"); }

    // Negative until the first update, so an updater that was not reached cannot be mistaken for
    // one that got a zero step.
    float lastDelta = -1.0f;

private:
    Log *log;
    std::string name;
    int activeFrames;
};

class CCEngineTest : public ::testing::Test
{
protected:
    // Declared before the engine, as is the log, because members are destroyed in reverse order:
    // the engine's teardown still deletes jobs and updaters that write to the log.
    ManualClock clock;
    Log log;
    RecordingEngine engine{&clock, &log};
};

TEST_F(CCEngineTest, FrameCapSleepsUntilTwentyMillisecondsPassed)
{
    struct Case
    {
        int workMs;
        // An empty list means that no sleep was requested at all, not a sleep of 0 ms.
        std::vector<int> expectedSleeps;
        float expectedRealDelta;
    };
    const Case cases[] = {
        {0, {20}, 0.020f}, // idle: sleeps to the deadline, not a millisecond past it
        {5, {15}, 0.020f}, {19, {1}, 0.020f}, {20, {}, 0.020f}, // exactly one frame: no wait
        {35, {}, 0.035f},                                       // a slow frame is not stretched
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.workMs);
        // Work is simulated by moving the clock between frames. The engine is shared by the cases,
        // so each one is measured from the end of the previous wait: 19 ms of work leaves 20 - 19
        // = 1 ms to sleep and gives a delta of 0.020 s, while 35 ms leaves nothing to wait for.
        clock.now += c.workMs;
        clock.sleeps.clear();
        engine.updateAndRender();
        EXPECT_EQ(clock.sleeps, c.expectedSleeps);
        EXPECT_NEAR(engine.time.realDelta, c.expectedRealDelta, 1e-5f);
        // The frame time is in seconds and is taken after the sleep, so the wait belongs to the
        // frame that follows it.
        EXPECT_NEAR(engine.lastFrameTime, clock.now * 0.001, 1e-9);
    }
}

TEST_F(CCEngineTest, NoMoreThanFiftyFramesPerSecondOfClockTime)
{
    const long long start = clock.now;
    int frames = 0;
    // Each idle frame takes 20 ms of clock time, so the loop ends as the 50th frame brings the
    // clock to exactly 1000 ms. The two bounds below pin the count to that number.
    while (clock.now - start < 1000)
    {
        engine.updateAndRender();
        ++frames;
        EXPECT_GE(engine.time.realDelta, 0.02f - 1e-6f);
    }
    EXPECT_LE(frames, 50);
    EXPECT_GE(frames, 50); // sleeping to the deadline loses no frame either
}

// A clock that wakes up late from every sleep, as real ones do.
class LateClock : public CCFrameClock
{
public:
    explicit LateClock(double lateness) : lateness(lateness) {}
    double now = 0.0;
    double lateness;

    // Truncates to whole milliseconds: a time of 0.0203 s reads as 20. A lateness of 0.3 ms is
    // visible only through elapsedSeconds.
    long long elapsedMilliseconds() const override { return static_cast<long long>(now * 1000.0); }
    void sleepMilliseconds(int milliseconds) override { now += milliseconds * 0.001 + lateness; }
    double elapsedSeconds() const override { return now; }
    // A deadline that has already passed does not move the clock back, but the call still costs
    // the lateness.
    void sleepUntil(double seconds) override { now = std::max(now, seconds) + lateness; }
};

// Late wake-ups shorten the next sleep instead of stretching every frame, so an idle loop
// keeps its 50 frames per second; game time still follows the clock. A wake-up later than
// a whole frame is a stall and counts in full.
TEST(CCEngineFrameCap, LateWakeUpsDoNotLowerTheFrameRate)
{
    struct Case
    {
        double lateness;
        double framePeriod; // seconds from one frame start to the next
    };
    // Waking 12 ms late leaves 8 ms until the next deadline, and 8 + 12 gives 20 ms again. A
    // lateness of 25 ms is longer than a frame, so the next wait is counted from the late wake-up
    // instead: 20 + 25 = 45 ms.
    const Case cases[] = {{0.0003, 0.020}, {0.012, 0.020}, {0.025, 0.045}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.lateness);
        LateClock clock(c.lateness);
        Log log;
        RecordingEngine engine(&clock, &log);
        // The first frame absorbs the initial lateness. Measuring from its end compares one late
        // wake-up with another, so the total is exactly frames times the period; starting from
        // zero would add one lateness to it.
        engine.updateAndRender();
        const double start = clock.now;
        const float lifetimeStart = engine.time.lifetime;
        const int frames = 100;
        for (int i = 0; i < frames; ++i)
        {
            engine.updateAndRender();
        }
        EXPECT_NEAR(clock.now - start, frames * c.framePeriod, 1e-6);
        EXPECT_NEAR(engine.time.realDelta, c.framePeriod, 1e-5f);
        EXPECT_NEAR(engine.time.lifetime - lifetimeStart, clock.now - start, 1e-3);
    }
}

TEST_F(CCEngineTest, StallAdvancesLifetimeFullyButStepsOnlyTheClamp)
{
    // The engine owns the updater. The raw pointer stays valid for the checks below because 100
    // active frames are far more than this test runs.
    auto *updater = new RecordingUpdater(&log, "u", 100);
    engine.addUpdater(updater);
    engine.updateAndRender();
    const float lifetimeBefore = engine.time.lifetime;

    // One second passes between two frames. The real delta and the lifetime take all of it, while
    // the step handed to updaters is cut to 0.0667 s, a fifteenth of a second, so that a stall
    // does not become one huge step.
    clock.now += 1000;
    engine.updateAndRender();
    EXPECT_NEAR(engine.time.realDelta, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(engine.time.delta, 0.06666667f);
    EXPECT_NEAR(engine.time.lifetime - lifetimeBefore, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(updater->lastDelta, 0.06666667f);

    // A normal frame afterwards steps by its own time again.
    clock.now += 25;
    engine.updateAndRender();
    EXPECT_NEAR(engine.time.delta, 0.025f, 1e-5f);
}

TEST_F(CCEngineTest, EngineJobsRunNewestFirstAndAJobQueuedByAJobRunsNext)
{
    // The engine queue works as a stack: the job queued last is taken first. A job added by a
    // running job is then the newest, so it overtakes "older", which has been waiting longer.
    engine.queueEngineJob(new Job(&log, "older"));
    engine.queueEngineJob(new Job(&log, "newer", [this] { engine.queueEngineJob(new Job(&log, "queuedByNewer")); }));
    engine.updateAndRender();

    // Three jobs write two entries each, a run and a deletion, so the first six entries belong to
    // them. Each job is deleted before the next one starts.
    const Log jobs(log.begin(), log.begin() + 6);
    EXPECT_EQ(jobs, (Log{"newer", "~newer", "queuedByNewer", "~queuedByNewer", "older", "~older"}));
    EXPECT_EQ(engine.engineJobs.count(), 0);
    // Jobs run before the frame's scene steps.
    EXPECT_EQ(log[6], "removeFinishedScenes");
}

TEST_F(CCEngineTest, NativeJobQueuedWhileRunningRunsInTheSamePass)
{
    // Unlike engine jobs, these run in the order they were queued, so the nested job lands behind
    // "second". The pass goes on until the list is empty; one limited to the count at its start
    // would leave the nested job for later.
    engine.queueNativeJob(new Job(&log, "first", [this] { engine.queueNativeJob(new Job(&log, "queuedByFirst")); }));
    engine.queueNativeJob(new Job(&log, "second"));
    engine.runNativeJobs();

    EXPECT_EQ(log, (Log{"first", "~first", "second", "~second", "queuedByFirst", "~queuedByFirst"}));
    EXPECT_EQ(engine.nativeJobs.count(), 0);
}

TEST_F(CCEngineTest, BackgroundJobsRunOnePerCallInOrder)
{
    EXPECT_FALSE(engine.runBackgroundJob());
    engine.queueBackgroundJob(new Job(&log, "a"));
    engine.queueBackgroundJob(new Job(&log, "b"));
    // True means that a job ran, not that more are waiting: the second call also returns true
    // although it takes the last job.
    EXPECT_TRUE(engine.runBackgroundJob());
    EXPECT_EQ(log, (Log{"a", "~a"}));
    EXPECT_TRUE(engine.runBackgroundJob());
    EXPECT_FALSE(engine.runBackgroundJob());
}

TEST_F(CCEngineTest, UpdaterFinishingInItsFirstFrameIsDisposedAndTheNextStillUpdated)
{
    // Removing an entry during the walk shifts the following ones down. Stepping the index on
    // regardless would skip "next" for this frame, which is why its update is expected in the same
    // pass.
    engine.addUpdater(new RecordingUpdater(&log, "done", 0));
    auto *next = new RecordingUpdater(&log, "next", 100);
    engine.addUpdater(next);
    engine.updateAndRender();

    // Keeps only the updaters' entries, since the frame hooks write to the same log.
    Log updaterEvents;
    for (const std::string &entry : log)
    {
        if (entry.find("done") != std::string::npos || entry.find("next") != std::string::npos)
        {
            updaterEvents.push_back(entry);
        }
    }
    EXPECT_EQ(updaterEvents, (Log{"done.update", "done.finish", "done.destruct", "~done", "next.update"}));
    ASSERT_EQ(engine.updaters.count(), 1);
    EXPECT_EQ(engine.updaters.get(0), next);
}

TEST_F(CCEngineTest, FrameRunsItsStepsInOrderAndCamerasSeeTouchesBeforeAgeing)
{
    engine.setupEngine();
    engine.touchInput->setScreenSize(100.0f, 100.0f);
    // Press and release both arrive before a frame has run, so one slot carries an active and a
    // released touch. The cameras must still see this short tap for one frame before ageing clears
    // it.
    engine.touchInput->mousePressed(CCPoint{10.0f, 10.0f});
    engine.touchInput->mouseReleased(CCPoint{10.0f, 10.0f});
    // Asking for an angle of 0 leaves nothing to turn, so the expected steps contain a refresh of
    // the camera views but no orientationTurning.
    engine.setOrientation(0.0f, true);
    log.clear();

    engine.updateAndRender();
    EXPECT_EQ(log, (Log{"removeFinishedScenes", "copyTouchesToCameras", "dispatchTouches", "updateScenes",
                        "refreshSceneCameraViews", "renderFrame"}));
    // The cameras copied the release frame; ageing ran after them.
    EXPECT_NE(engine.touchSeenByCameras.activeTouch, nullptr);
    EXPECT_NE(engine.touchSeenByCameras.releasedTouch, nullptr);
    EXPECT_EQ(engine.touchInput->screenTouches[0].activeTouch, nullptr);

    // The change was applied once; suspended rendering skips orientation and drawing.
    log.clear();
    engine.renderSuspended = true;
    engine.setOrientation(0.0f, true);
    engine.updateAndRender();
    EXPECT_EQ(log, (Log{"removeFinishedScenes", "copyTouchesToCameras", "dispatchTouches", "updateScenes"}));
}

TEST_F(CCEngineTest, OrientationAppliedAtOnceSnapsOntoTheTarget)
{
    engine.setOrientation(90.0f, false);
    engine.updateAndRender();
    EXPECT_FLOAT_EQ(engine.orientationCurrentAngle, 90.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "orientationTurning"), 1);

    // An animated turn takes several frames at 360 degrees per second of game time.
    log.clear();
    engine.setOrientation(180.0f, true);
    int frames = 0;
    // Comparing floats exactly works because the turn ends on the target itself. The frame limit
    // makes a turn that does not arrive fail instead of looping forever.
    while (engine.orientationCurrentAngle != 180.0f && frames < 100)
    {
        engine.updateAndRender();
        ++frames;
    }
    EXPECT_FLOAT_EQ(engine.orientationCurrentAngle, 180.0f);
    // Each idle frame lasts 0.02 s, which at 360 degrees per second is 7.2 degrees. The 90 degrees
    // left therefore take about 13 frames.
    EXPECT_GT(frames, 10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "orientationTurning"), frames);
    // The turning hook runs in each frame of the turn, but the camera views are refreshed once for
    // the whole turn.
    EXPECT_EQ(std::count(log.begin(), log.end(), "refreshSceneCameraViews"), 1);
}

TEST_F(CCEngineTest, SetupStartsTheAppOnlyWhenTheRendererIsReady)
{
    for (bool ready : {true, false})
    {
        SCOPED_TRACE(ready);
        RecordingEngine fresh(&clock, &log);
        fresh.rendererReady = ready;
        fresh.setupEngine();
        EXPECT_EQ(fresh.startAppCalls, ready ? 1 : 0);
        // A renderer that fails to set up holds back startApp only; the engine still counts as
        // started and has its touch input.
        EXPECT_TRUE(fresh.started);
        EXPECT_NE(fresh.touchInput, nullptr);
    }
}

TEST(CCEngineLifetime, DestructionDropsQueuedJobsAndUpdatersAndClearsTheGlobal)
{
    ManualClock clock;
    Log log;
    {
        auto *engine = new RecordingEngine(&clock, &log);
        gEngine = engine;
        engine->queueNativeJob(new Job(&log, "native"));
        engine->queueEngineJob(new Job(&log, "engine"));
        engine->queueBackgroundJob(new Job(&log, "background"));
        engine->addUpdater(new RecordingUpdater(&log, "u", 100));
        delete engine;
    }
    EXPECT_EQ(gEngine, nullptr);
    // Jobs still waiting are deleted without being run. An updater that is still active gets
    // destruct but not finish, which is the difference from one that ended through its own update.
    EXPECT_EQ(log, (Log{"~native", "~engine", "~background", "u.destruct", "~u"}));
}

// Logs each release step, so that the order of a shutdown can be read back.
class ReleaseLoggingEngine : public RecordingEngine
{
public:
    using RecordingEngine::RecordingEngine;
    // Keyed by address, so a scene or camera pointer can be named without being dereferenced.
    std::map<const void *, std::string> names;

protected:
    void destroyScene(CCSceneBase *scene) override { log->push_back("scene " + names[scene]); }
    void destroyCamera(CCCameraBase *camera) override { log->push_back("camera " + names[camera]); }
    // Writes a different entry if the touch input is already gone, so the log comparison also
    // proves that the renderer is released first.
    void releaseRenderer() override { log->push_back(touchInput ? "renderer" : "renderer after the touch input"); }
    void releaseCollisionTree() override { log->push_back("collision tree"); }
};

TEST(CCEngineLifetime, ShutdownReleasesEverythingOnceInItsOrderAndDeletingReleasesNothingMore)
{
    ManualClock clock;
    Log log;
    auto *engine = new ReleaseLoggingEngine(&clock, &log);
    gEngine = engine;
    engine->setupEngine();
    // Stand-ins: the hooks above only name them.
    long slots[4];
    CCSceneBase *scenes[] = {reinterpret_cast<CCSceneBase *>(&slots[0]), reinterpret_cast<CCSceneBase *>(&slots[1])};
    CCCameraBase *cameras[] = {reinterpret_cast<CCCameraBase *>(&slots[2]),
                               reinterpret_cast<CCCameraBase *>(&slots[3])};
    engine->names = {{scenes[0], "a"}, {scenes[1], "b"}, {cameras[0], "1"}, {cameras[1], "2"}};
    engine->addScene(scenes[0]);
    engine->addScene(scenes[1]);
    engine->addCamera(cameras[0]);
    engine->addCamera(cameras[1]);
    engine->queueEngineJob(new Job(&log, "job"));
    engine->addUpdater(new RecordingUpdater(&log, "u", 100));

    engine->shutdown();
    // Scenes and cameras are released in reverse order of adding, and all of them before the
    // renderer. The job is dropped unrun, and the collision tree goes last.
    EXPECT_EQ(log, (Log{"scene b", "scene a", "camera 2", "camera 1", "renderer", "~job", "u.destruct", "~u",
                        "collision tree"}));
    EXPECT_TRUE(engine->isShutDown());
    EXPECT_FALSE(engine->running);
    EXPECT_FALSE(engine->started);
    EXPECT_EQ(engine->touchInput, nullptr);
    EXPECT_EQ(gEngine, nullptr);

    log.clear();
    engine->shutdown();
    // Deleting runs shutdown a third time through the base class destructor. The empty log shows
    // that neither repeat released anything again.
    delete engine;
    EXPECT_EQ(log, Log{});
}

// The destructor cannot reach the layers' release steps any more, so deleting an engine that
// was not shut down is the owner's mistake, caught where assertions run.
TEST(CCEngineLifetimeDeathTest, DeletingWithoutShutdownIsCaught)
{
    class Bare : public CCEngine
    {
    public:
        void startApp() override {}
    };
    // With NDEBUG defined the macro just executes the statement and expects no death, so the test
    // passes in release builds as well.
    EXPECT_DEBUG_DEATH(delete new Bare(), "without shutdown");
}

} // namespace
