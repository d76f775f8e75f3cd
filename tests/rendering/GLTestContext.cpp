/*
 * Brings up enough of the engine to draw in a test and read the pixels back. The constructor fills
 * a temporary application root, directs GL into a framebuffer object, then creates engine,
 * renderer and texture manager in that order. Any early return leaves ready false, so a test has
 * to check ok() before it draws. The engine, renderer, camera, view size source and root path are
 * process-wide, so two contexts alive at once would overwrite each other's; the destructor takes
 * them down again.
 */
#include "GLTestContext.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCFrameClock.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCTextureManager.h"

#include <QDir>
#include <QFile>

namespace
{
class TestEngine : public CCEngine
{
public:
    ~TestEngine() override { shutdown(); } // the window does this in the game
    // Sets gEngine at once, so that the set-up steps that follow already find this engine through
    // the global.
    explicit TestEngine(CCFrameClock *clock) : CCEngine(clock) { gEngine = this; }
    void startApp() override {}
};

CCManualFrameClock &testClock()
{
    static CCManualFrameClock clock;
    return clock;
}

bool copyFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    // QFile::copy refuses to overwrite an existing file, so an old copy has to go first.
    QFile::remove(to);
    return QFile::copy(from, to);
}
} // namespace

GLTestContext::GLTestContext(int width, int height) : width(width), height(height)
{
    if (!rootDir.isValid())
    {
        return;
    }
    const QString run = QStringLiteral(KORVELIN_RUN_DIR);
    for (const char *shader : {"basic", "basic_vc", "alphacolour", "phong", "phongenv", "basic_batch"})
    {
        const QString relative = QStringLiteral("Resources/Shaders/%1.fx").arg(shader);
        if (!copyFile(run + "/" + relative, rootDir.path() + "/" + relative))
        {
            ADD_FAILURE() << "missing built shader " << relative.toStdString();
            return;
        }
    }
    if (!copyFile(run + "/Resources/Textures/white.png", rootDir.path() + "/Resources/Textures/white.png"))
    {
        ADD_FAILURE() << "missing built white texture";
        return;
    }
    QDir().mkpath(rootDir.path() + "/cache");
    setApplicationRootPath((rootDir.path() + "/").toUtf8().constData());

    if (!gl.ok())
    {
        ADD_FAILURE() << "no OpenGL context (is an X display available?)";
        return;
    }
    if (!gl.drawInto(width, height))
    {
        ADD_FAILURE() << "framebuffer object not usable";
        return;
    }

    engine = new TestEngine(&testClock());
    // Captures the constructor's parameters by value, not this, so the callback never reads the
    // context object.
    CCDeviceRenderer::setViewSizeSource([width, height](int &w, int &h) {
        w = width;
        h = height;
    });
    // The engine's renderer start-up: set-up, texture manager, white texture, initial state.
    renderer = new CCDeviceRenderer();
    gRenderer = renderer;
    engine->renderer = renderer;
    // The result is tested only after the texture manager exists, so a failed set-up still leaves
    // a complete set of objects for the destructor.
    const bool setUp = renderer->setup(true);
    engine->textureManager = new CCTextureManager(&engine->time);
    if (!setUp)
    {
        ADD_FAILURE() << "renderer set-up failed";
        return;
    }
    engine->textureManager->loadWhiteTexture();
    renderer->setupOpenGL();
    glViewport(0, 0, width, height);
    ready = true;
}

GLTestContext::~GLTestContext()
{
    // The engine is null if the constructor returned early; then only the view size source and
    // root path need resetting.
    if (engine)
    {
        delete engine->textureManager;
        // Cleared before the engine goes, because its destructor runs shutdown() and must not meet
        // objects already deleted here.
        engine->textureManager = nullptr;
        engine->renderer = nullptr;
        delete renderer;
        gRenderer = nullptr;
        gCurrentCamera = nullptr;
        delete engine;
    }
    CCDeviceRenderer::setViewSizeSource(nullptr);
    setApplicationRootPath(nullptr);
}

bool GLTestContext::writeImage(const QString &relativePath, const QImage &image) const
{
    const QString path = rootDir.path() + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "PNG");
}

bool GLTestContext::writeText(const QString &relativePath, const QByteArray &text) const
{
    const QString path = rootDir.path() + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as failure, while empty text succeeds with 0 bytes written.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

GLTestContext::Pixel GLTestContext::pixel(int x, int y) const
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom: with height 64, y = 24 from the top reads row 39.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

QImage GLTestContext::grab() const
{
    return gl.grab();
}

void GLTestContext::advance(float seconds)
{
    // Writes the frame time directly, without running a frame: two calls with 0.5 leave delta at
    // 0.5 and lifetime 1.0 further on.
    engine->time.realDelta = seconds;
    engine->time.delta = seconds;
    engine->time.lifetime += seconds;
}

::testing::AssertionResult pixelNear(const GLTestContext::Pixel &actual, const CCColour &expected, int tolerance)
{
    // Adding 0.5 rounds to the nearest channel value: 0.75 gives 191.25 and so 191, which at
    // tolerance 3 accepts 188 to 194.
    const int want[4] = {int(expected.red * 255.0f + 0.5f), int(expected.green * 255.0f + 0.5f),
                         int(expected.blue * 255.0f + 0.5f), int(expected.alpha * 255.0f + 0.5f)};
    const int got[4] = {actual.r, actual.g, actual.b, actual.a};
    for (int i = 0; i < 4; ++i)
    {
        if (std::abs(want[i] - got[i]) > tolerance)
        {
            return ::testing::AssertionFailure()
                   << "pixel (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3] << ") expected ("
                   << want[0] << ", " << want[1] << ", " << want[2] << ", " << want[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}
