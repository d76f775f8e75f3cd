/*
 * Checks the order in which the scene engine works through its list: touches run from the last
 * scene to the first, updates from first to last, and disposal from last to first. The scenes
 * append each call to one shared log, which the tests compare with the expected sequence. The
 * fixture builds a new engine for each test and points gEngine at it before any scene is added.
 * The engine must be deleted while the log still exists, because dying scenes write to it.
 */
#include "TestSceneEngine.h"

#include "engine/CCFrameTime.h"
#include "scene/CCSceneBase.h"
#include "scene/CCSceneEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

class TestEngine : public CCSceneEngine
{
public:
    ~TestEngine() override { shutdown(); } // the window does this in the game
    using CCSceneEngine::CCSceneEngine;
    int startAppCalls = 0;
    void startApp() override { ++startAppCalls; }
};

class TestScene : public CCSceneBase
{
public:
    // takesTouches is what handleTouches returns; true keeps the touches from scenes earlier in
    // the list.
    TestScene(Log *log, std::string name, bool takesTouches = false)
        : log(log), name(std::move(name)), takesTouches(takesTouches)
    {
    }
    ~TestScene() override { log->push_back("~" + name); }

    // Logs the scene's index in the engine's list at this moment, or -2 when gEngine is null.
    void setup() override
    {
        // Where the scene sits while it sets up.
        log->push_back(name + ".setup@" + std::to_string(gEngine ? gEngine->scenes.find(this) : -2));
    }
    void destruct() override
    {
        log->push_back(name + ".destruct");
        CCSceneBase::destruct();
    }
    bool handleTouches(const CCFrameTime *) override
    {
        log->push_back(name + ".touches");
        return takesTouches;
    }
    bool updateScene(const CCFrameTime *) override
    {
        log->push_back(name + ".update");
        return true;
    }
    void appPaused() override { log->push_back(name + ".paused"); }
    void appResumed() override { log->push_back(name + ".resumed"); }

private:
    Log *log;
    std::string name;
    bool takesTouches;
};

class CCSceneEngineTest : public ::testing::Test
{
protected:
    // TestEngine inherits its constructors and does not set gEngine itself, so it is set here for
    // the scenes' setup to read.
    void SetUp() override { gEngine = engine; }
    void TearDown() override { delete engine; }

    // Returns the log entries that end in suffix, in order. The size check must come first,
    // because the unsigned subtraction would wrap for a shorter entry. For "a.update" and
    // ".update", 8 - 7 starts the comparison at index 1.
    Log only(const char *suffix) const
    {
        Log matching;
        for (const std::string &entry : log)
        {
            if (entry.size() >= std::string(suffix).size() &&
                entry.compare(entry.size() - std::string(suffix).size(), std::string::npos, suffix) == 0)
            {
                matching.push_back(entry);
            }
        }
        return matching;
    }

    CCManualFrameClock clock;
    Log log;
    TestEngine *engine = new TestEngine(&clock);
};

TEST_F(CCSceneEngineTest, SceneThatTakesTheTouchesHidesThemFromTheScenesBeforeIt)
{
    engine->addScene(new TestScene(&log, "a"));
    engine->addScene(new TestScene(&log, "b", true));
    engine->addScene(new TestScene(&log, "c"));
    engine->updateAndRender();
    // c is asked first and declines, b takes the touches, and so a is never asked.
    EXPECT_EQ(only(".touches"), (Log{"c.touches", "b.touches"}));
    // Updates still reach every scene, in list order.
    EXPECT_EQ(only(".update"), (Log{"a.update", "b.update", "c.update"}));
}

TEST_F(CCSceneEngineTest, SceneMarkedForDeletionIsDisposedOfAtTheNextFrameStart)
{
    auto *doomed = new TestScene(&log, "doomed");
    engine->addScene(new TestScene(&log, "kept"));
    engine->addScene(doomed);
    doomed->deleteLater();
    log.clear();

    engine->updateAndRender();
    // Disposal comes before the frame's touches and updates, so doomed gets neither.
    EXPECT_EQ(log, (Log{"doomed.destruct", "~doomed", "kept.touches", "kept.update"}));
    EXPECT_EQ(engine->scenes.count(), 1);

    // Removing a scene that is gone is a no-op.
    engine->removeScene(doomed);
    EXPECT_EQ(engine->scenes.count(), 1);
}

TEST_F(CCSceneEngineTest, SceneAddedAtAnIndexIsSetUpBeforeItMoves)
{
    engine->addScene(new TestScene(&log, "a"));
    engine->addScene(new TestScene(&log, "b"));
    auto *inserted = new TestScene(&log, "inserted");
    engine->addScene(inserted, 0);
    // With a and b at 0 and 1, the new scene is first appended at 2, set up there, and then moved
    // to 0.
    EXPECT_EQ(log.back(), "inserted.setup@2");
    EXPECT_EQ(engine->scenes.find(inserted), 0);
}

TEST_F(CCSceneEngineTest, RestartAndDestructionDisposeOfScenesFromLastToFirst)
{
    engine->addScene(new TestScene(&log, "a"));
    engine->addScene(new TestScene(&log, "b"));
    log.clear();
    engine->restartApp();
    EXPECT_EQ(log, (Log{"b.destruct", "~b", "a.destruct", "~a"}));
    EXPECT_EQ(engine->startAppCalls, 1);

    engine->addScene(new TestScene(&log, "c"));
    engine->addScene(new TestScene(&log, "d"));
    log.clear();
    delete engine;
    // Keeps TearDown from deleting the engine twice; deleting a null pointer does nothing.
    engine = nullptr;
    EXPECT_EQ(log, (Log{"d.destruct", "~d", "c.destruct", "~c"}));
    EXPECT_EQ(gEngine, nullptr);
}

TEST_F(CCSceneEngineTest, PauseAndResumeReachEveryScene)
{
    engine->addScene(new TestScene(&log, "a"));
    engine->addScene(new TestScene(&log, "b"));
    engine->pause();
    EXPECT_TRUE(engine->paused);
    engine->resume();
    EXPECT_FALSE(engine->paused);
    const Log expected{"a.paused", "b.paused", "a.resumed", "b.resumed"};
    // Setting up the scenes has logged entries too, so only the last four are compared.
    EXPECT_EQ(Log(log.end() - 4, log.end()), expected);
}

} // namespace
