/*
 * Runs game arenas for benchmarks without a window, on a clock that moves by a fixed step per
 * frame however long the frame really takes. A world holds the engine and, when drawing is asked
 * for, an offscreen GL context. A setup function then adds a scene with a fixed random seed, gives
 * its fighters huge health, installs the orders that keep them shooting and runs past the start.
 * After that the caller steps frames and can measure them with the processor time read at the end.
 */
#include "ArenaBenchWorld.h"

#include "engine/CCApplicationRoot.h"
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

#include <ctime>
#include <string>
#include <vector>

namespace
{
constexpr int kFrameMilliseconds = 33;
// Derived from the whole milliseconds, so that the order timer and the engine's clock advance by
// the same step.
constexpr float kFrameSeconds = kFrameMilliseconds * 0.001f;
constexpr float kUnreachableHealth = 1.0e9f;

QGuiApplication &application()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    // Being static, they and the application are set up once, on the first call.
    static int argc = 1;
    static char name[] = "arena_bench";
    static char *argv[] = {name, nullptr};
    // Never deleted: Qt's own globals are gone by the time static objects would be destroyed.
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    return *app;
}

void keepAlive(CharacterPlayer *character)
{
    // The health belongs to the updater, so this must be called after a character has been given
    // its final one.
    character->updater->maxHealth = kUnreachableHealth;
    character->updater->health = kUnreachableHealth;
}
} // namespace

class BenchEngine : public CCSceneEngine
{
public:
    // Shuts down here, while the derived object and its overrides still exist, before the base
    // destructor runs.
    ~BenchEngine() override { shutdown(); }
    explicit BenchEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override {}
};

// A GL context drawing offscreen, for the runs that render.
class OffscreenGL
{
public:
    OffscreenGL()
    {
        surface.create();
        // The framebuffer below needs a current context. If there is none, ready stays false and
        // the world runs without drawing.
        if (!context.create() || !context.makeCurrent(&surface))
        {
            return;
        }
        fbo = std::make_unique<QOpenGLFramebufferObject>(kArenaBenchViewWidth, kArenaBenchViewHeight,
                                                         QOpenGLFramebufferObject::CombinedDepthStencil);
        ready = fbo->bind();
        CCDeviceRenderer::setViewSizeSource([](int &w, int &h) {
            w = kArenaBenchViewWidth;
            h = kArenaBenchViewHeight;
        });
    }
    ~OffscreenGL()
    {
        CCDeviceRenderer::setViewSizeSource(nullptr);
        // Released while the context is still current, since deleting GL objects needs one.
        fbo.reset();
        context.doneCurrent();
    }

    bool ready = false;

private:
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

ArenaBenchWorld::ArenaBenchWorld(bool draw)
{
    application();
    setApplicationRootPath(KORVELIN_RUN_DIR "/");
    if (draw)
    {
        gl = std::make_unique<OffscreenGL>();
    }
    // Created after the GL context, which setupEngine needs to be current. Without a ready context
    // setupEngine is not called and drawing is not switched on.
    engine = std::make_unique<BenchEngine>(&clock);
    if (draw && gl->ready)
    {
        engine->setupEngine();
        drawing = engine->renderer != nullptr;
    }
}

ArenaBenchWorld::~ArenaBenchWorld()
{
    // The engine goes first, while the GL context and the root path are still in place for its
    // shutdown.
    engine.reset();
    gl.reset();
    setApplicationRootPath(nullptr);
}

void ArenaBenchWorld::frame()
{
    clock.now += kFrameMilliseconds;
    if (beforeFrame)
    {
        beforeFrame();
    }
    engine->updateAndRender();
    if (drawing)
    {
        // Waits for the GPU to finish, so the drawing work counts towards this frame and does not
        // spill into a later one.
        glFinish();
    }
    orderTimer += kFrameSeconds;
    // Orders follow the engine's update, so they take effect from the next frame. With 33 ms steps
    // they come every 16th frame: 15 steps make 0.495 s, 16 make 0.528 s.
    if (orderTimer >= 0.5f && orders)
    {
        orderTimer = 0.0f;
        orders();
    }
}

void ArenaBenchWorld::run(float seconds)
{
    // The frame count is rounded down: 8 seconds give 242 frames and 3 seconds give 90.
    for (int i = 0; i < static_cast<int>(seconds / kFrameSeconds); ++i)
    {
        frame();
    }
}

int ArenaBenchWorld::collideableCount() const
{
    return engine->collisionTree.collideables.count();
}

CCSceneEngine &ArenaBenchWorld::sceneEngine() const
{
    return *engine;
}

void setUpPracticeArena(ArenaBenchWorld &world)
{
    SceneGameDeathmatch *arena = new SceneGameDeathmatch(nullptr, 500.0f);
    world.engine->addScene(arena);
    // Seeded before the match is built, so that draws from this generator repeat from run to run.
    arena->random.setSeed(5);
    buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); });
    CharacterPlayer *local = arena->localPlayer;
    CharacterPlayer *opponent = arena->findCharacter(practiceOpponentID);
    keepAlive(local);
    keepAlive(opponent);
    world.orders = [local, opponent]() {
        // The player walks towards the opponent only when more than 60 units away, but is told to
        // shoot every time.
        if (groundDistance(local->position, opponent->position) > 60.0f)
        {
            local->updater->gotoLocation(opponent->position);
        }
        local->updater->shootAt(opponent);
    };
    world.run(8.0f); // past the introduction
}

void setUpBattleRoyaleArena(ArenaBenchWorld &world, int computers, const std::vector<std::string> &chosenTypes)
{
    SceneGameBattleRoyale *arena = new SceneGameBattleRoyale("bench", 500.0f);
    world.engine->addScene(arena);
    arena->random.setSeed(5);
    buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); });
    const std::vector<std::string> types = chosenTypes.empty() ? std::vector<std::string>{"tank", "soldier", "miniche"}
                                                               : chosenTypes;
    std::vector<CharacterPlayer *> bots;
    for (int i = 0; i < computers; ++i)
    {
        const std::string id = "ai" + std::to_string(i);
        CharacterPlayer *bot = arena->createCharacter(id.c_str(), types[size_t(i) % types.size()].c_str());
        arena->addEnemy(bot);
        // Spreads the bots over an 8 by 8 grid from -180 to 180, about 51.4 apart. Bot 9 lands in
        // column 1, row 1, at (-128.6, -128.6); from bot 64 on, the cells repeat.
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
        // A second loop, because each bot's enemy is the next one in the list, which must already
        // exist; the last takes the first. The cast holds because the loop above gave each bot an
        // AI updater.
        static_cast<CharacterUpdaterAI *>(bots[i]->updater)->enemy = bots[(i + 1) % bots.size()];
    }
    keepAlive(arena->localPlayer);
    // The list is copied into the lambda because the local one ends with this function. The
    // pointers in it must stay valid for as long as the orders are used.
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
    // Counts processor time over all threads of the process, so time spent asleep is left out.
    // Only the difference between two readings is meaningful.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}
