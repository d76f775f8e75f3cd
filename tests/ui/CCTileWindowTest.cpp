// Button tiles in a real window under Xvfb: mouse press, move and release go to the GL view and
// through the engine's frames (touch input, camera copies, the scene's ray test, the tiles), and
// a screenshot of the menu is written for a person to look at.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

#include "TestFontPage.h"
#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCTouchInput.h"
#include "platform/CCGLView.h"
#include "platform/CCMainWindow.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelText.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneAppUI.h"
#include "scene/CCSceneEngine.h"
#include "ui/CCTile3DButton.h"

namespace
{
struct TileLog
{
    int pressed = 0;
    int released = 0;
    int lost = 0;
    float depressAtRelease = 0.0f;
};

class MenuScene : public CCSceneAppUI
{
public:
    enum
    {
        Play,
        Scores,
        Quit,
        Locked,
        Count
    };
    CCTile3DButton *tiles3D[Count] = {};
    TileLog logs[Count];

    void setup() override
    {
        CCSceneAppUI::setup();
        const char *labels[Count] = {"PLAY", "SCORES", "QUIT", "LOCKED"};
        const CCColour colours[Count] = {{0.15f, 0.45f, 0.85f, 1.0f},
                                         {0.9f, 0.55f, 0.1f, 1.0f},
                                         {0.75f, 0.15f, 0.2f, 1.0f},
                                         {0.45f, 0.45f, 0.45f, 1.0f}};
        for (int i = 0; i < Count; ++i)
        {
            CCTile3DButton *tile = new CCTile3DButton(this);
            tile->setupTile(40.0f, 10.0f);
            tile->setText(labels[i], false, 5.0f);
            tile->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
            tile->setColour(colours[i]);
            tile->setPosition(0.0f, 25.0f - 15.0f * i, 0.0f);
            TileLog *log = &logs[i];
            tile->pressedCallbacks.add(new CCFunctionCallback([log] { ++log->pressed; }));
            tile->releasedCallbacks.add(new CCFunctionCallback([log, tile] {
                ++log->released;
                log->depressAtRelease = tile->depressOffset.z;
            }));
            tile->lostCallbacks.add(new CCFunctionCallback([log] { ++log->lost; }));
            addTile(tile);
            tiles3D[i] = tile;
        }
        tiles3D[Locked]->enabled = false;
        tiles3D[Locked]->setColourAlpha(0.6f);
    }
};

MenuScene *gMenu = nullptr;

class WindowTestEngine : public CCSceneEngine
{
public:
    ~WindowTestEngine() override { shutdown(); } // the window does this in the game
    using CCSceneEngine::CCSceneEngine;
    void startApp() override
    {
        textureManager->loadFont("KorvelinTest", "Resources/testfonts/");
        gMenu = new MenuScene();
        addScene(gMenu);
    }
};

CCEngine *createTestEngine(CCFrameClock *clock)
{
    return new WindowTestEngine(clock);
}

// Runs the event loop (and so the engine's frames) for the given engine time.
void runFrames(float seconds)
{
    const float until = gEngine->time.lifetime + seconds;
    for (int i = 0; i < 2000 && gEngine->time.lifetime < until; ++i)
    {
        QTest::qWait(5);
    }
}

// Until the camera rests at its target (a swipe coasts first, then snaps back into the limits).
void waitForCameraToSettle()
{
    const CCCameraAppUI *camera = gMenu->camera;
    for (int i = 0; i < 400; ++i)
    {
        const bool resting = !camera->updating && !gMenu->releaseScrolling &&
                             camera->lookAt.x == camera->targetLookAt.x && camera->lookAt.y == camera->targetLookAt.y;
        if (resting)
        {
            return;
        }
        runFrames(0.02f);
    }
}

class TileWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "ui_tile_window_test";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
        {
            new QApplication(argc, argv);
        }
        // Build a root holding the run directory's shaders and textures and a font of our own.
        root = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root->isValid());
        const QString resources = root->path() + QStringLiteral("/Resources/");
        QDir().mkpath(resources);
        for (const char *part : {"Shaders", "Textures"})
        {
            const QString source = QStringLiteral(KORVELIN_RUN_DIR "/Resources/") + part;
            ASSERT_TRUE(QFile::link(source, resources + part)) << part;
        }
        ASSERT_TRUE(writeTestFontPage(resources + QStringLiteral("testfonts/"), QStringLiteral("KorvelinTest")));
        setApplicationRootPath((root->path() + "/").toUtf8().constData());
        // 96 dpi: a touch may wander about 19 pixels and still be a tap.
        CCTouchInput::setTouchMovementToleranceBase(192.0f, 192.0f);

        window = new CCMainWindow(createTestEngine);
        window->resize(640, 480);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        for (int i = 0; i < 500 && !(gEngine && gEngine->started && gMenu); ++i)
        {
            QTest::qWait(10);
        }
        ASSERT_NE(gMenu, nullptr);
        // The view's resize does not hand its size to the renderer yet: do it here, and let the
        // scenes refresh their cameras for it.
        if (gRenderer)
        {
            gRenderer->refreshScreenSize();
        }
        gEngine->setOrientation(gEngine->orientationAngle, true);
        // Let the tiles grow into view and the camera reach its place.
        runFrames(1.5f);
        waitForCameraToSettle();
    }

    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
        gMenu = nullptr;
        setApplicationRootPath(nullptr);
        root.reset();
    }

    void SetUp() override
    {
        ASSERT_NE(gMenu, nullptr);
        for (TileLog &log : gMenu->logs)
        {
            log = TileLog();
        }
        waitForCameraToSettle();
    }

    // The widget pixel of a tile-relative point (-1..1 across the face) of a tile.
    static QPoint pixelOf(int tile, float rx, float ry)
    {
        const CCTile3DButton *t = gMenu->tiles3D[tile];
        const CCCameraAppUI *camera = gMenu->camera;
        const float x = t->position.x + rx * t->collisionBounds.x - camera->lookAt.x;
        const float y = t->position.y + ry * t->collisionBounds.y - camera->lookAt.y;
        return QPoint(static_cast<int>((x / camera->visibleWidth + 0.5f) * gGLView->width()),
                      static_cast<int>((0.5f - y / camera->visibleHeight) * gGLView->height()));
    }

    static void tap(QPoint press, QPoint release)
    {
        QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, press);
        runFrames(0.05f);
        if (release != press)
        {
            QTest::mouseMove(gGLView, release);
            runFrames(0.03f);
        }
        QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, release);
        runFrames(0.5f);
    }

    static std::unique_ptr<QTemporaryDir> root;
    static CCMainWindow *window;
};

std::unique_ptr<QTemporaryDir> TileWindowTest::root;
CCMainWindow *TileWindowTest::window = nullptr;
} // namespace

TEST_F(TileWindowTest, TapRunsReleasedCallbacksAfterThePressAnimation)
{
    tap(pixelOf(MenuScene::Play, 0.0f, 0.0f), pixelOf(MenuScene::Play, 0.0f, 0.0f));
    const TileLog &play = gMenu->logs[MenuScene::Play];
    EXPECT_EQ(play.pressed, 1);
    EXPECT_EQ(play.released, 1);
    EXPECT_EQ(play.lost, 0);
    // The callbacks ran once the tile had sunk all the way.
    EXPECT_FLOAT_EQ(play.depressAtRelease, -3.0f);
    // And the tile has risen again since.
    EXPECT_FLOAT_EQ(gMenu->tiles3D[MenuScene::Play]->depressOffset.z, 0.0f);
    for (int other : {MenuScene::Scores, MenuScene::Quit})
    {
        EXPECT_EQ(gMenu->logs[other].pressed + gMenu->logs[other].released, 0);
    }
}

TEST_F(TileWindowTest, DragBeyondToleranceIsNeverATap)
{
    // A flick: the finger moves far and lifts within one frame, so the tile itself finds the
    // release too far from the press and loses the touch.
    const QPoint start = pixelOf(MenuScene::Scores, 0.0f, 0.0f);
    const QPoint end = start + QPoint(60, 0);
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, start);
    runFrames(0.05f);
    QMouseEvent move(QEvent::MouseMove, end, gGLView->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent lift(QEvent::MouseButtonRelease, end, gGLView->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(gGLView, &move);
    QCoreApplication::sendEvent(gGLView, &lift);
    runFrames(0.5f);
    const TileLog &scores = gMenu->logs[MenuScene::Scores];
    EXPECT_EQ(scores.pressed, 1);
    EXPECT_EQ(scores.lost, 1);
    EXPECT_EQ(scores.released, 0);
    waitForCameraToSettle();

    // A slow drag: the scene recognises it and scrolls; the tile returns to rest quietly.
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, start);
    runFrames(0.05f);
    for (int step = 1; step <= 6; ++step)
    {
        QTest::mouseMove(gGLView, start + QPoint(0, 12 * step));
        runFrames(0.03f);
    }
    EXPECT_GT(gMenu->camera->targetLookAt.y, 1.0f); // the view follows the finger
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 72));
    runFrames(0.5f);
    EXPECT_EQ(scores.pressed, 2);
    EXPECT_EQ(scores.released, 0);
    EXPECT_EQ(scores.lost, 1);
    EXPECT_FLOAT_EQ(gMenu->tiles3D[MenuScene::Scores]->depressOffset.z, 0.0f);
    // The quick release coasted the view on, then it snapped back into its limits.
    waitForCameraToSettle();
    EXPECT_NEAR(gMenu->camera->lookAt.y, 0.0f, 0.01f);
}

// A quick click (a touchpad tap, a scripted click) can bring its press and its release between
// two frames: the tile must still see a whole tap.
TEST_F(TileWindowTest, AClickQuickerThanAFrameStillTaps)
{
    const QPoint at = pixelOf(MenuScene::Play, 0.0f, 0.0f);
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, at);
    runFrames(0.5f);
    const TileLog &play = gMenu->logs[MenuScene::Play];
    EXPECT_EQ(play.pressed, 1);
    EXPECT_EQ(play.released, 1);
    EXPECT_EQ(play.lost, 0);
}

TEST_F(TileWindowTest, TapReleasedJustOffTheTileWithinToleranceStillTaps)
{
    const QPoint press = pixelOf(MenuScene::Quit, 0.95f, 0.0f);
    const QPoint release = pixelOf(MenuScene::Quit, 1.05f, 0.0f);
    ASSERT_LT((release - press).manhattanLength(), 19);
    tap(press, release);
    const TileLog &quit = gMenu->logs[MenuScene::Quit];
    EXPECT_EQ(quit.pressed, 1);
    EXPECT_EQ(quit.released, 1);
    EXPECT_EQ(quit.lost, 0);
}

TEST_F(TileWindowTest, DisabledTileIgnoresTheTap)
{
    tap(pixelOf(MenuScene::Locked, 0.0f, 0.0f), pixelOf(MenuScene::Locked, 0.0f, 0.0f));
    const TileLog &locked = gMenu->logs[MenuScene::Locked];
    EXPECT_EQ(locked.pressed + locked.released + locked.lost, 0);
}

TEST_F(TileWindowTest, TextTilesMeasureTheirText)
{
    CCTile3DButton *label = new CCTile3DButton(gMenu);
    // Four glyphs of one font unit at height 5.
    label->setupTextTile("ABCD", 5.0f, false);
    EXPECT_FLOAT_EQ(label->getTextWidth(), 20.0f);
    EXPECT_FLOAT_EQ(label->collisionBounds.x, 10.0f);
    // Left-aligned: the given position is the text's left edge, and the text starts there.
    EXPECT_FLOAT_EQ(label->position.x, 10.0f);
    EXPECT_FLOAT_EQ(label->textModel->position.x, -10.0f);
    label->setupTextTile("ABCD", 5.0f, false);
    EXPECT_FLOAT_EQ(label->position.x, 20.0f);

    label->setText("AB\nCDEF", true);
    EXPECT_FLOAT_EQ(label->collisionBounds.x, 5.0f); // the first line's width
    EXPECT_FLOAT_EQ(label->collisionBounds.y, 5.0f); // two lines of 5
    label->deleteLater();
}

TEST_F(TileWindowTest, ScreenshotShowsTextOnTiles)
{
    runFrames(0.2f);
    const QImage shot = gGLView->grabFrameBuffer();
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral(KORVELIN_SCREENSHOT_DIR "/ui_tiles.png"));

    // Inside each enabled tile's text band there are both tile-coloured and white (text) pixels.
    for (int tile : {MenuScene::Play, MenuScene::Scores, MenuScene::Quit})
    {
        SCOPED_TRACE(tile);
        const QPoint topLeft = pixelOf(tile, -0.9f, 0.8f);
        const QPoint bottomRight = pixelOf(tile, 0.9f, -0.8f);
        int white = 0;
        int other = 0;
        for (int y = topLeft.y(); y <= bottomRight.y(); ++y)
        {
            for (int x = topLeft.x(); x <= bottomRight.x(); ++x)
            {
                const QColor c = shot.pixelColor(x, y);
                (c.red() > 230 && c.green() > 230 && c.blue() > 230 ? white : other)++;
            }
        }
        EXPECT_GT(white, 100);
        EXPECT_GT(other, white);
    }
}
