// The CPU cost of one game frame, at a fixed 30 frames per second of game time:
//  - a practice match in its fight (the local player closing in and shooting, the computer
//    chasing and shooting back);
//  - a BattleRoyale arena with 16 or 64 computer-controlled characters roaming, chasing and
//    firing at each other.
// Each one update only (no renderer) and update plus drawing into an offscreen framebuffer on
// the system's GL (Mesa llvmpipe without a GPU; needs an X display, e.g. xvfb-run). Nobody
// dies: health is set out of reach so the load stays the same for the whole run.
#include "engine/CCApplicationRoot.h"
#include "engine/CCFrameClock.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/GameGeometry.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCOpenGL.h"
#include "scene/CCSceneEngine.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kFrameMilliseconds = 33;
constexpr float kFrameSeconds = kFrameMilliseconds * 0.001f;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;
constexpr float kUnreachableHealth = 1.0e9f;

class BenchEngine : public CCSceneEngine
{
public:
    explicit BenchEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override {}
};

// A GL context drawing offscreen, for the variants that render.
class OffscreenGL
{
public:
    OffscreenGL()
    {
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface))
        {
            return;
        }
        fbo = std::make_unique<QOpenGLFramebufferObject>(kViewWidth, kViewHeight,
                                                         QOpenGLFramebufferObject::CombinedDepthStencil);
        ready = fbo->bind();
        CCDeviceRenderer::setViewSizeSource([](int &w, int &h) {
            w = kViewWidth;
            h = kViewHeight;
        });
    }
    ~OffscreenGL()
    {
        CCDeviceRenderer::setViewSizeSource(nullptr);
        fbo.reset();
        context.doneCurrent();
    }

    bool ready = false;

private:
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "game_frame_bench";
    static char *argv[] = {name, nullptr};
    // Never deleted: Qt's own globals are gone by the time static objects would be destroyed.
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    return *app;
}

// The world of one benchmark: an engine (with a renderer when drawing) and one arena.
class BenchWorld
{
public:
    explicit BenchWorld(bool draw)
    {
        application();
        setApplicationRootPath(KORVELIN_RUN_DIR "/");
        if (draw)
        {
            gl = std::make_unique<OffscreenGL>();
        }
        engine = std::make_unique<BenchEngine>(&clock);
        if (draw && gl->ready)
        {
            engine->setupEngine();
            drawing = engine->renderer != nullptr;
        }
    }
    ~BenchWorld()
    {
        engine.reset();
        gl.reset();
        setApplicationRootPath(nullptr);
    }

    void frame()
    {
        clock.now += kFrameMilliseconds;
        engine->updateAndRender();
        if (drawing)
        {
            glFinish();
        }
        orderTimer += kFrameSeconds;
        if (orderTimer >= 0.5f && orders)
        {
            orderTimer = 0.0f;
            orders();
        }
    }
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kFrameSeconds); ++i)
        {
            frame();
        }
    }

    CCManualFrameClock clock;
    std::unique_ptr<OffscreenGL> gl;
    std::unique_ptr<BenchEngine> engine;
    bool drawing = false;
    float orderTimer = 0.0f;
    std::function<void()> orders; // twice a second, like a player's taps
};

void keepAlive(CharacterPlayer *character)
{
    character->updater->maxHealth = kUnreachableHealth;
    character->updater->health = kUnreachableHealth;
}

void setUpPractice(BenchWorld &world)
{
    SceneGameDeathmatch *arena = new SceneGameDeathmatch(nullptr, 500.0f);
    world.engine->addScene(arena);
    arena->random.setSeed(5);
    buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); });
    CharacterPlayer *local = arena->localPlayer;
    CharacterPlayer *opponent = arena->findCharacter(practiceOpponentID);
    keepAlive(local);
    keepAlive(opponent);
    world.orders = [local, opponent]() {
        if (groundDistance(local->position, opponent->position) > 60.0f)
        {
            local->updater->gotoLocation(opponent->position);
        }
        local->updater->shootAt(opponent);
    };
    world.run(8.0f); // past the introduction
}

void setUpBattleRoyale(BenchWorld &world, int computers)
{
    SceneGameBattleRoyale *arena = new SceneGameBattleRoyale("bench", 500.0f);
    world.engine->addScene(arena);
    arena->random.setSeed(5);
    buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); });
    const char *types[] = {"tank", "soldier", "miniche"};
    std::vector<CharacterPlayer *> bots;
    for (int i = 0; i < computers; ++i)
    {
        const std::string id = "ai" + std::to_string(i);
        CharacterPlayer *bot = arena->createCharacter(id.c_str(), types[i % 3]);
        arena->addEnemy(bot);
        const float x = -180.0f + 360.0f * static_cast<float>(i % 8) / 7.0f;
        const float z = -180.0f + 360.0f * static_cast<float>(i / 8 % 8) / 7.0f;
        arena->placeCharacter(id.c_str(), CCVector3{x, 0.0f, z});
        CharacterUpdaterAI *ai = arena->createAIController();
        bot->setUpdater(ai);
        ai->addWaypointsAround(arena->halfWidth * arena->halfWidth, 50);
        ai->setWaypointMode(CharacterUpdaterAI::WaypointsRoam);
        ai->speedFactor = 0.75f;
        keepAlive(bot);
        bots.push_back(bot);
    }
    for (size_t i = 0; i < bots.size(); ++i)
    {
        static_cast<CharacterUpdaterAI *>(bots[i]->updater)->enemy = bots[(i + 1) % bots.size()];
    }
    keepAlive(arena->localPlayer);
    world.orders = [bots]() {
        for (size_t i = 0; i < bots.size(); ++i)
        {
            bots[i]->updater->shootAt(bots[(i + 1) % bots.size()]);
        }
    };
    world.run(3.0f);
}

double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Besides the wall time per frame, the processor time of the whole process per frame: with
// llvmpipe that includes its rasterising threads, and it depends less than the wall time on
// what else the machine is running.
void measure(benchmark::State &state, BenchWorld &world)
{
    const double cpuStart = processCpuMilliseconds();
    for (auto _ : state)
    {
        world.frame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = frames > 0.0 ? (processCpuMilliseconds() - cpuStart) / frames : 0.0;
    state.counters["collideables"] = static_cast<double>(world.engine->collisionTree.collideables.count);
}
} // namespace

static void BM_PracticeFrame_Update(benchmark::State &state)
{
    BenchWorld world(false);
    setUpPractice(world);
    measure(state, world);
}
BENCHMARK(BM_PracticeFrame_Update)->Unit(benchmark::kMicrosecond);

static void BM_PracticeFrame_UpdateAndDraw(benchmark::State &state)
{
    BenchWorld world(true);
    if (!world.drawing)
    {
        state.SkipWithError("no OpenGL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    setUpPractice(world);
    measure(state, world);
}
BENCHMARK(BM_PracticeFrame_UpdateAndDraw)->Unit(benchmark::kMillisecond);

static void BM_BattleRoyaleFrame_Update(benchmark::State &state)
{
    BenchWorld world(false);
    setUpBattleRoyale(world, static_cast<int>(state.range(0)));
    measure(state, world);
}
BENCHMARK(BM_BattleRoyaleFrame_Update)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

static void BM_BattleRoyaleFrame_UpdateAndDraw(benchmark::State &state)
{
    BenchWorld world(true);
    if (!world.drawing)
    {
        state.SkipWithError("no OpenGL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    setUpBattleRoyale(world, static_cast<int>(state.range(0)));
    measure(state, world);
}
BENCHMARK(BM_BattleRoyaleFrame_UpdateAndDraw)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
