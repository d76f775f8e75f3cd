// Draw calls per second: 1,000 textured squares through a camera, each with its own model
// transform, on the system's GL (llvmpipe without a GPU). Each iteration ends with glFinish,
// so the rasterisation is counted, not only the command submission.
#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCFrameClock.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCTextureManager.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// The constructor publishes the engine through gEngine and the destructor runs shutdown().
// startApp() stays empty because the benchmark builds the renderer and texture manager itself.
class BenchEngine : public CCEngine
{
public:
    ~BenchEngine() override { shutdown(); }
    BenchEngine() { gEngine = this; }
    void startApp() override {}
};

constexpr int squareCount = 1000;
constexpr int viewSize = 512;
} // namespace

static void BM_DrawTexturedSquares(benchmark::State &state)
{
    // QGuiApplication keeps references to argc and argv, so these locals are declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "rendering_draw_bench";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    // A throwaway resource root holds copies of the needed shaders and white.png beside a
    // generated texture, so nothing is written into the run directory. QTemporaryDir deletes the
    // tree when the function ends.
    QTemporaryDir root;
    const QString run = QStringLiteral(KORVELIN_RUN_DIR);
    // QFile::copy does not create missing folders, so both are made first.
    QDir().mkpath(root.path() + "/Resources/Shaders");
    QDir().mkpath(root.path() + "/Resources/Textures");
    for (const char *shader : {"basic", "basic_vc", "alphacolour", "phong", "phongenv"})
    {
        const QString relative = QStringLiteral("/Resources/Shaders/%1.fx").arg(shader);
        QFile::copy(run + relative, root.path() + relative);
    }
    QFile::copy(run + "/Resources/Textures/white.png", root.path() + "/Resources/Textures/white.png");
    QImage texture(64, 64, QImage::Format_ARGB32);
    texture.fill(qRgb(200, 120, 40));
    texture.save(root.path() + "/Resources/Textures/square.png");
    setApplicationRootPath((root.path() + "/").toUtf8().constData());

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
    {
        state.SkipWithError("no OpenGL context (run under an X display, e.g. xvfb-run)");
        return;
    }
    // Needs the current context. Being declared after the context, it is also destroyed before it.
    QOpenGLFramebufferObject fbo(viewSize, viewSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.bind();

    auto engine = std::make_unique<BenchEngine>();
    // Reports the framebuffer's own size, so the viewport matches the render target.
    CCDeviceRenderer::setViewSizeSource([](int &w, int &h) { w = h = viewSize; });
    CCDeviceRenderer *renderer = new CCDeviceRenderer();
    gRenderer = renderer;
    if (!renderer->setup(true))
    {
        state.SkipWithError("renderer set-up failed");
        delete renderer;
        return;
    }
    engine->textureManager = new CCTextureManager(&engine->time);
    engine->textureManager->loadWhiteTexture();
    renderer->setupOpenGL();

    CCCameraAppUI camera;
    camera.setupViewport();
    // Forty units across fits the 40 columns of squares laid out below, one unit apart.
    camera.setCameraWidth(40.0f, false);
    gCurrentCamera = &camera;
    camera.applyViewport();
    CCSetApplyProjection(true);

    CCPrimitiveSquare square;
    square.setupZFacing(1.0f, 1.0f);
    square.setTexture("Resources/Textures/square.png", ResourcePackage, false, true, false);
    std::vector<float> positions;
    for (int i = 0; i < squareCount; ++i)
    {
        // Lays out 40 columns by 25 rows centred on the origin: x runs from -19.5 to 19.5 and y
        // from -12 to 12. Square 41 lands in column 1, row 1, at (-18.5, -11).
        positions.push_back(float(i % 40) - 19.5f);
        positions.push_back(float(i / 40) - 12.0f);
    }

    for (auto _ : state)
    {
        renderer->clear();
        camera.update();
        for (int i = 0; i < squareCount; ++i)
        {
            // Each square's translation is undone by popMatrix, otherwise the offsets would add up
            // from one square to the next.
            camera.pushMatrix();
            camera.translate(positions[i * 2], positions[i * 2 + 1], 0.0f);
            square.render();
            camera.popMatrix();
        }
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * squareCount);
    // kIsRate divides the total by the elapsed time, so 10 iterations in 2 seconds give 10,000 / 2
    // = 5,000 draws/s.
    state.counters["draws/s"] = benchmark::Counter(double(state.iterations()) * squareCount,
                                                   benchmark::Counter::kIsRate);

    // Teardown runs while the context is still current. The texture manager pointer is cleared
    // after deletion because engine.reset() runs shutdown(), which must not find a dangling
    // pointer.
    square.destruct();
    CCSetApplyProjection(false);
    gCurrentCamera = nullptr;
    delete engine->textureManager;
    engine->textureManager = nullptr;
    delete renderer;
    gRenderer = nullptr;
    CCDeviceRenderer::setViewSizeSource(nullptr);
    engine.reset();
    setApplicationRootPath(nullptr);
}
// Wall time is the basis for the rates, since the default counts only the main thread's processor
// time and would miss llvmpipe's rasterising threads.
BENCHMARK(BM_DrawTexturedSquares)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
