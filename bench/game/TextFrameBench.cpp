// Whole frames of the text-heavy screens at 1280 x 720 on the system's GL (Mesa
// llvmpipe without a GPU; needs an X display, e.g. xvfb-run), each frame ending
// with glFinish so the rasterisation is counted:
//  - a leaderboard-like list of 20 rows (rank, name and record as text tiles, a
//  flag, a profile
//    picture and an icon per row) scrolling up and down;
//  - the in-game HUD over a practice match in its fight.
// Each with the glyphs of a text drawn in one call (per_text:1) and in one call
// per glyph (per_text:0, the plain way), side by side; the list also with every
// text given its dark rim (outlined:1, eight more draws of each text) beside
// plain text (outlined:0). The frame budget is 20 ms.
#include "engine/CCApplicationRoot.h"
#include "engine/CCColour.h"
#include "engine/CCFrameClock.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameGeometry.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameDeathmatch.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCTextureFontPage.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneAppUI.h"
#include "scene/CCSceneEngine.h"
#include "ui/CCTile3DButton.h"
#include "ui/TileProfile.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
constexpr int kFrameMilliseconds = 33;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;

class BenchEngine : public CCSceneEngine
{
public:
    ~BenchEngine() override { shutdown(); }
    explicit BenchEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override { textureManager->loadFont("PressStartK", "Resources/common/fonts/"); }
};

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "text_frame_bench";
    static char *argv[] = {name, nullptr};
    // Never deleted: Qt's own globals are gone by the time static objects would
    // be destroyed.
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    return *app;
}

// An engine with a renderer drawing into an offscreen framebuffer of the game's
// window size.
class DrawingWorld
{
public:
    DrawingWorld()
    {
        application();
        setApplicationRootPath(KORVELIN_RUN_DIR "/");
        surface = std::make_unique<QOffscreenSurface>();
        surface->create();
        context = std::make_unique<QOpenGLContext>();
        if (!context->create() || !context->makeCurrent(surface.get()))
        {
            return;
        }
        fbo = std::make_unique<QOpenGLFramebufferObject>(kViewWidth, kViewHeight,
                                                         QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!fbo->bind())
        {
            return;
        }
        CCDeviceRenderer::setViewSizeSource([](int &w, int &h) {
            w = kViewWidth;
            h = kViewHeight;
        });
        engine = std::make_unique<BenchEngine>(&clock);
        engine->setupEngine();
        ready = engine->renderer != nullptr;
    }
    ~DrawingWorld()
    {
        engine.reset();
        CCDeviceRenderer::setViewSizeSource(nullptr);
        fbo.reset();
        if (context)
        {
            context->doneCurrent();
        }
        setApplicationRootPath(nullptr);
        CCTextureFontPage::glyphDrawing = CCTextureFontPage::DrawPerText;
    }

    void frame()
    {
        clock.now += kFrameMilliseconds;
        engine->updateAndRender();
        glFinish();
    }

    bool ready = false;
    CCManualFrameClock clock;
    std::unique_ptr<BenchEngine> engine;

private:
    // Made once the application exists.
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

// Twenty rows as the leaderboards lay them out, scrolled by its camera.
class LeaderboardRows : public CCSceneAppUI
{
public:
    static constexpr int rows = 20;
    static constexpr float rowHeight = 5.0f;

    explicit LeaderboardRows(bool outlined) : outlined(outlined) {}

    void setup() override
    {
        CCSceneAppUI::setup();
        camera->setCameraWidth(100.0f, false);
        const char *flags[] = {"us", "de", "fr", "br", "jp", "gb", "it", "es"};
        const char *icons[] = {"web", "windows", "linux", "android"};
        for (int i = 0; i < rows; ++i)
        {
            const float y = 20.0f - i * rowHeight;
            const float textHeight = rowHeight * 0.4f;

            CCTile3DButton *back = new CCTile3DButton(this);
            back->setupTile(90.0f, rowHeight * 0.9f);
            back->setColour(CCColour{0.1f, 0.15f, 0.3f, 0.8f});
            back->setPosition(0.0f, y, 0.0f);

            TileProfile *photo = new TileProfile(this, rowHeight * 0.8f, "me");
            photo->setPosition(-38.0f, y, 0.0f);

            CCTile3DButton *flag = new CCTile3DButton(this);
            flag->setupTexturedHeight(textHeight,
                                      (std::string("Resources/common/flags/flag_") + flags[i % 8] + ".png").c_str());
            flag->setPosition(-31.0f, y, 0.0f);

            const std::string rank = std::to_string(i + 1) + ".";
            const std::string name = "Player Number " + std::to_string(1000 + i * 37);
            const std::string record = std::to_string(120 - i * 3) + " / " + std::to_string(40 + i);
            const struct
            {
                const std::string &text;
                float x;
            } labels[] = {{rank, -24.0f}, {name, 0.0f}, {record, 30.0f}};
            for (const auto &label : labels)
            {
                CCTile3DButton *tile = new CCTile3DButton(this);
                tile->setText(label.text.c_str(), true, textHeight);
                tile->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
                tile->setTextOutlined(outlined);
                tile->setPosition(label.x, y, 0.0f);
            }

            CCTile3DButton *icon = new CCTile3DButton(this);
            icon->setupTexturedHeight(
                rowHeight * 0.7f,
                (std::string("Resources/common/uimenu/icon_platform_") + icons[i % 4] + ".png").c_str());
            icon->setPosition(42.0f, y, 0.0f);
        }
    }

    // Glides the list up and down through its rows, about once every four
    // seconds.
    void scroll(float seconds)
    {
        camera->targetLookAt.y = -rowHeight * rows * 0.5f * (1.0f - std::cos(seconds * 1.5f)) * 0.5f;
        camera->updating = true;
    }

private:
    bool outlined;
};

void measure(benchmark::State &state, DrawingWorld &world, const std::function<void(float)> &eachFrame)
{
    CCTextureFontPage::glyphDrawing = state.range(0) == 1 ? CCTextureFontPage::DrawPerText
                                                          : CCTextureFontPage::DrawPerGlyph;
    float seconds = 0.0f;
    for (auto _ : state)
    {
        seconds += kFrameMilliseconds * 0.001f;
        if (eachFrame)
        {
            eachFrame(seconds);
        }
        world.frame();
    }
}
} // namespace

static void BM_LeaderboardRowsFrame(benchmark::State &state)
{
    DrawingWorld world;
    if (!world.ready)
    {
        state.SkipWithError("no OpenGL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    LeaderboardRows *list = new LeaderboardRows(state.range(1) == 1);
    world.engine->addScene(list); // the engine owns it
    for (int i = 0; i < 30; ++i)
    {
        world.frame(); // every tile grown into view
    }
    measure(state, world, [list](float seconds) { list->scroll(seconds); });
}
BENCHMARK(BM_LeaderboardRowsFrame)
    ->ArgNames({"per_text", "outlined"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_PracticeWithHUDFrame(benchmark::State &state)
{
    DrawingWorld world;
    if (!world.ready)
    {
        state.SkipWithError("no OpenGL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    SceneGameDeathmatch *arena = new SceneGameDeathmatch(nullptr, 500.0f);
    world.engine->addScene(arena); // the engine owns it, and the HUD it creates
    arena->random.setSeed(5);
    buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); });
    CharacterPlayer *local = arena->localPlayer;
    CharacterPlayer *opponent = arena->findCharacter(practiceOpponentID);
    for (CharacterPlayer *character : {local, opponent})
    {
        // Nobody dies: the load stays the same for the whole run.
        character->updater->maxHealth = 1.0e9f;
        character->updater->health = 1.0e9f;
    }
    for (int i = 0; i < 8 * 30; ++i)
    {
        world.frame(); // past the introduction
    }
    float lastOrder = 0.0f;
    measure(state, world, [&](float seconds) {
        if (seconds - lastOrder >= 0.5f)
        {
            lastOrder = seconds;
            if (groundDistance(local->position, opponent->position) > 60.0f)
            {
                local->updater->gotoLocation(opponent->position);
            }
            local->updater->shootAt(opponent);
        }
    });
}
BENCHMARK(BM_PracticeWithHUDFrame)->ArgName("per_text")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
