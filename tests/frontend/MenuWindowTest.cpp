// The play screen, the background with its feed, the player view and the profile overlay in a
// real window under Xvfb, with the game's packaged resources: layout, taps and drags through
// real mouse events, and the profile tiles against the stand-in services (sign-in dialog,
// profile API, pictures). Screenshots are written for a person to look at.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/ServicesProcess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCTouchInput.h"
#include "engine/CCUpdater.h"
#include "facebook/CCFBApi.h"
#include "frontend/PlayFlowInterface.h"
#include "frontend/SceneBackground.h"
#include "frontend/ScenePlayScreen.h"
#include "frontend/ScenePlayerView.h"
#include "frontend/SceneProfile.h"
#include "frontend/SceneSettings.h"
#include "game/CharacterPlayer.h"
#include "platform/CCFBWebView.h"
#include "platform/CCGLView.h"
#include "platform/CCMainWindow.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneEngine.h"
#include "ui/CCTile3DButton.h"
#include "ui/TileProfile.h"

namespace
{
SceneBackground *gBackground = nullptr;
ScenePlayScreen *gPlay = nullptr;

// The game time the animations have seen: frame times are clamped, so on a slow machine it runs
// behind the wall clock.
class AnimationClock : public CCUpdater
{
public:
    bool update(float delta) override
    {
        elapsed += delta;
        return true;
    }
    float elapsed = 0.0f;
};
AnimationClock *gClock = nullptr; // owned by the engine's updater list

// Records what the menus ask of the game flow; after a sign-in it reloads the play screen's
// profile as the real flow does.
class RecordingFlow : public PlayFlowInterface
{
public:
    std::vector<std::string> calls;

    void startFromIdle() override { calls.push_back("startFromIdle"); }
    void queueDuel() override { calls.push_back("queueDuel"); }
    void queueBattleRoyale() override { calls.push_back("queueBattleRoyale"); }
    void startPractice() override { calls.push_back("startPractice"); }
    void openResults() override { calls.push_back("openResults"); }
    void showHelp() override { calls.push_back("showHelp"); }
    void hideHelp() override { calls.push_back("hideHelp"); }
    void switchCharacter(int direction) override { calls.push_back("switchCharacter " + std::to_string(direction)); }
    void leaveQueue() override { calls.push_back("leaveQueue"); }
    void registerFacebook() override { calls.push_back("registerFacebook"); }
    void refreshFacebookProfile() override
    {
        calls.push_back("refreshFacebookProfile");
        if (gPlay)
        {
            gPlay->loadProfile();
        }
    }
    void requestLeaderboards(const char *) override {}
    const char *localPlayerID() const override { return ""; }

    int count(const std::string &call) const
    {
        int n = 0;
        for (const std::string &c : calls)
        {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

RecordingFlow gFlow;

// Holds the camera place of the versus splash, which the game flow creates between the
// background and the play screen.
class SplashStandIn : public CCSceneAppUI
{
public:
    SplashStandIn()
    {
        camera = new CCCameraAppUI();
        gEngine->addCamera(camera);
        camera->setupViewport(0.0f, 0.0f, 1.0f, 1.0f);
    }
};

class MenuTestEngine : public CCSceneEngine
{
public:
    ~MenuTestEngine() override { shutdown(); } // the window does this in the game
    using CCSceneEngine::CCSceneEngine;
    void startApp() override
    {
        textureManager->loadFont("PressStartK", "Resources/common/fonts/");
        gBackground = new SceneBackground();
        addScene(gBackground);
        addScene(new SplashStandIn());
        gPlay = new ScenePlayScreen();
        addScene(gPlay);
        gClock = new AnimationClock();
        addUpdater(gClock);
    }
};

CCEngine *createMenuEngine(CCFrameClock *clock)
{
    return new MenuTestEngine(clock);
}

void runFrames(float seconds)
{
    const float until = gClock->elapsed + seconds;
    // Frames are painted by the GL view: none while a sign-in window covers it.
    for (int i = 0; i < 20000 && gClock->elapsed < until && gGLView->isVisible(); ++i)
    {
        QTest::qWait(5);
    }
}

template <typename Done> bool runUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > timeoutMs)
        {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// The window pixel of a tile-relative point (-1..1 across the face) of a tile in a scene.
QPoint pixelOf(const CCSceneAppUI *scene, const CCCollideable *tile, float rx = 0.0f, float ry = 0.0f)
{
    const CCCameraAppUI *camera = scene->camera;
    const float x = tile->position.x + rx * tile->collisionBounds.x - camera->lookAt.x;
    const float y = tile->position.y + ry * tile->collisionBounds.y - camera->lookAt.y;
    const float fx = camera->viewportX + (x / camera->visibleWidth + 0.5f) * camera->viewportWidth;
    const float fy = camera->viewportY + (0.5f - y / camera->visibleHeight) * camera->viewportHeight;
    return QPoint(static_cast<int>(fx * gGLView->width()), static_cast<int>(fy * gGLView->height()));
}

void tap(QPoint point)
{
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, point);
    runFrames(0.05f);
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, point);
    runFrames(0.5f);
}

void drag(QPoint from, QPoint to, int steps)
{
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, from);
    runFrames(0.05f);
    for (int step = 1; step <= steps; ++step)
    {
        QTest::mouseMove(gGLView, from + (to - from) * step / steps);
        runFrames(0.03f);
    }
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, to);
    runFrames(0.1f);
}

void screenshot(const char *name)
{
    QWidget *window = gMainWindow;
    ASSERT_NE(window, nullptr);
    const QImage shot = gGLView->isVisible() ? gGLView->grabFrameBuffer() : window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QStringLiteral(KORVELIN_SCREENSHOT_DIR "/") + name));
}

float textAlpha(const CCTile3DButton *tile)
{
    return tile->textModel->colour ? tile->textModel->colour->alpha : 1.0f;
}

std::string textOf(const CCTile3DButton *tile)
{
    const char *text = tile->textModel->getText();
    return text ? text : "";
}

class MenuWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The test's main made an application root with an empty cache; the game's resources
        // come from the run directory.
        const QString resources = QString::fromUtf8(applicationRootPath()) + QStringLiteral("Resources/");
        const QDir packaged(QStringLiteral(KORVELIN_RUN_DIR "/Resources"));
        for (const QString &entry : packaged.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        {
            QFile::link(packaged.filePath(entry), resources + entry);
        }
        CCTouchInput::setTouchMovementToleranceBase(192.0f, 192.0f);
        TileProfile::forcedPlaceholderFace = 4;
        gPlayFlow = &gFlow;

        window = new CCMainWindow(createMenuEngine);
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(runUntil([] { return gEngine && gEngine->started && gPlay; }, 5000));
        if (gRenderer)
        {
            gRenderer->refreshScreenSize();
        }
        gEngine->setOrientation(gEngine->orientationAngle, true);
        runFrames(1.5f);
    }

    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
        gPlay = nullptr;
        gBackground = nullptr;
        gClock = nullptr;
        gPlayFlow = nullptr;
        CCFBApi::ClearAccessToken();
    }

    void SetUp() override
    {
        ASSERT_NE(gPlay, nullptr);
        gFlow.calls.clear();
    }

    static CCMainWindow *window;
};

CCMainWindow *MenuWindowTest::window = nullptr;
} // namespace

TEST_F(MenuWindowTest, PlayScreenLaysOutThePanelArrowsAndMatchButtons)
{
    const CCCameraAppUI *camera = gPlay->camera;
    const float Wc = camera->cameraWidth;
    const float Hc = camera->cameraHeight;
    const float W = 0.2f * Wc;
    // Menu sizes follow the background art, 1024 pixels wide.
    ASSERT_FLOAT_EQ(Wc, 1024.0f);

    const CCTile3DButton *panel = gPlay->sideBackground;
    const CCTile3DButton *profile = gPlay->profileTile;
    float stack = 0.0f;
    for (const CCTile3DButton *tile : {profile, static_cast<const CCTile3DButton *>(gPlay->practiceTile),
                                       static_cast<const CCTile3DButton *>(gPlay->leaderboardsTile),
                                       static_cast<const CCTile3DButton *>(gPlay->helpTile)})
    {
        stack += tile->collisionBounds.y * 2.0f;
    }
    const float profileY = Hc / 2 - profile->collisionBounds.y - std::min((Hc - stack) / 2, 0.075125f * Hc);
    auto below = [](const CCTile3DButton *tile, const CCTile3DButton *above) {
        return above->position.y - above->collisionBounds.y - tile->collisionBounds.y;
    };

    struct Expected
    {
        const char *name;
        const CCTile3DButton *tile;
        float width;
        float x;
        float y;
    };
    const float duelHalf = gPlay->duelTile->collisionBounds.x;
    const float royaleHalf = gPlay->battleRoyaleTile->collisionBounds.x;
    const Expected expected[] = {
        {"panel", panel, W, Wc / 2 - W / 2, 0.0f},
        {"profile", profile, 0.75f * W, Wc / 2 - W / 2, profileY},
        {"practice", gPlay->practiceTile, W, Wc / 2 - W / 2, below(gPlay->practiceTile, profile)},
        {"leaderboards", gPlay->leaderboardsTile, W, Wc / 2 - W / 2,
         below(gPlay->leaderboardsTile, gPlay->practiceTile)},
        {"help", gPlay->helpTile, W, Wc / 2 - W / 2, below(gPlay->helpTile, gPlay->leaderboardsTile)},
        {"left arrow", gPlay->arrowLeftTile, 0.5f * W, -Wc / 2 + W / 4, 0.0f},
        {"right arrow", gPlay->arrowRightTile, 0.5f * W, Wc / 2 - W / 4 - W, 0.0f},
        {"1vs1", gPlay->duelTile, 1.25f * W, -0.1f * Wc - 0.04f * Wc - duelHalf, -0.333f * Hc},
        {"battle royale", gPlay->battleRoyaleTile, 1.25f * W, 0.04f * Wc - 0.1f * Wc + royaleHalf, -0.333f * Hc},
    };
    for (const Expected &e : expected)
    {
        SCOPED_TRACE(e.name);
        EXPECT_NEAR(e.tile->collisionBounds.x * 2.0f, e.width, 0.01f);
        EXPECT_NEAR(e.tile->position.x, e.x, 0.01f);
        EXPECT_NEAR(e.tile->position.y, e.y, 0.01f);
        EXPECT_TRUE(e.tile->enabled);
    }
    // The panel ends at the view's right edge; its column starts below the top and fits.
    EXPECT_NEAR(panel->position.x + panel->collisionBounds.x, Wc / 2, 0.01f);
    EXPECT_LT(profile->position.y + profile->collisionBounds.y, Hc / 2);
    EXPECT_GT(gPlay->helpTile->position.y - gPlay->helpTile->collisionBounds.y, -Hc / 2);
    // The two arrows share one picture; the right one is mirrored.
    EXPECT_EQ(gPlay->arrowLeftTile->tileSquare->customTextureCoordinates, nullptr);
    ASSERT_NE(gPlay->arrowRightTile->tileSquare->customTextureCoordinates, nullptr);
    EXPECT_FLOAT_EQ(gPlay->arrowRightTile->tileSquare->customTextureCoordinates[0], 1.0f);

    screenshot("frontend_play_screen.png");
}

// The window changes shape under the menus: every scene lays itself out again. Probed in the
// drawn window: the background still reaches every edge, the panel and its column stay inside
// the view, the match buttons show their colours, and the character's view keeps clear of the
// text lines, the arrows and the buttons.
TEST_F(MenuWindowTest, MenusFitEveryWindowShape)
{
    gPlay->showPlayerView("tank");
    const struct
    {
        int width, height;
    } sizes[] = {{640, 400}, {900, 800}, {1280, 540}, {1920, 1080}, {500, 700}, {800, 600}};
    for (const auto &size : sizes)
    {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        window->resize(size.width, size.height);
        runFrames(1.5f);
        ASSERT_EQ(gGLView->width(), size.width);
        const QImage shot = gGLView->grabFrameBuffer();
        const int w = shot.width(), h = shot.height();
        auto dark = [&shot](int x, int y) {
            const QRgb p = shot.pixel(x, y);
            return qRed(p) + qGreen(p) + qBlue(p) < 40;
        };
        // No black bands: the picture behind the menus reaches every edge.
        for (int i = 0; i <= 4; ++i)
        {
            EXPECT_FALSE(dark(1, (h - 2) * i / 4)) << "left edge " << i;
            EXPECT_FALSE(dark(w - 2, (h - 2) * i / 4)) << "right edge " << i;
            EXPECT_FALSE(dark((w * 7 / 10) * i / 4 + 1, 1)) << "top edge " << i;
            EXPECT_FALSE(dark((w * 7 / 10) * i / 4 + 1, h - 2)) << "bottom edge " << i;
        }
        const CCCameraAppUI *camera = gPlay->camera;
        const float halfHeight = camera->cameraHeight * 0.5f;
        const CCTile3DButton *panel = gPlay->sideBackground;
        EXPECT_GE(panel->collisionBounds.y, halfHeight - 0.01f);
        for (int i = 0; i < gPlay->sideMenuTiles.count(); ++i)
        {
            const CCTile3DButton *tile = gPlay->sideMenuTiles.get(i);
            EXPECT_LE(tile->position.y + tile->collisionBounds.y, halfHeight + 0.01f) << "side tile " << i;
            EXPECT_GE(tile->position.y - tile->collisionBounds.y, -halfHeight - 0.01f) << "side tile " << i;
        }
        // Beside the words, on the buttons' faces.
        const QRgb duel = shot.pixel(pixelOf(gPlay, gPlay->duelTile, -0.8f, 0.0f));
        const QRgb royale = shot.pixel(pixelOf(gPlay, gPlay->battleRoyaleTile, -0.8f, 0.0f));
        EXPECT_GT(qBlue(duel), qRed(duel) + 60) << "1vs1 " << std::hex << duel;
        EXPECT_GT(qRed(royale), qBlue(royale) + 60) << "battle royale " << std::hex << royale;

        const ScenePlayerView *view = gPlay->playerView;
        ASSERT_NE(view, nullptr);
        const QRect model(static_cast<int>(view->camera->viewportX * w), static_cast<int>(view->camera->viewportY * h),
                          static_cast<int>(view->camera->viewportWidth * w),
                          static_cast<int>(view->camera->viewportHeight * h));
        EXPECT_GT(model.width(), 0);
        EXPECT_GT(model.height(), 0);
        EXPECT_GE(model.top(), static_cast<int>(SceneBackground::textAreaShare * h) - 1);
        auto area = [](const CCSceneAppUI *scene, const CCTile3DButton *tile) {
            return QRect(pixelOf(scene, tile, -1.0f, 1.0f), pixelOf(scene, tile, 1.0f, -1.0f)).adjusted(1, 1, -1, -1);
        };
        for (const CCTile3DButton *tile : std::initializer_list<const CCTile3DButton *>{
                 gPlay->duelTile, gPlay->battleRoyaleTile, gPlay->arrowLeftTile, gPlay->arrowRightTile, panel})
        {
            EXPECT_FALSE(model.intersects(area(gPlay, tile))) << "overlaps a tile at " << tile->position.x;
        }
        screenshot(("frontend_menu_" + name + ".png").c_str());
    }
    gPlay->closePlayerView();
    runFrames(0.1f);
}

// The settings overlay's two status lines under its rows, as drawn: two bands of white text
// on their backing, each tall enough to read and apart by a clear gap, in a small window and
// in a wide, low one.
TEST_F(MenuWindowTest, SettingsStatusLinesReadInSmallAndWideWindows)
{
    gPlay->openSettings();
    SceneSettings *overlay = gPlay->settingsScene;
    ASSERT_NE(overlay, nullptr);
    const struct
    {
        int width, height;
    } sizes[] = {{640, 400}, {1280, 540}};
    for (const auto &size : sizes)
    {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        window->resize(size.width, size.height);
        runFrames(1.0f);
        ASSERT_EQ(gGLView->width(), size.width);
        const QImage shot = gGLView->grabFrameBuffer();
        const QRect block(pixelOf(overlay, overlay->keysTile, -1.0f, 1.0f),
                          pixelOf(overlay, overlay->keysTile, 1.0f, -1.0f));
        EXPECT_TRUE(shot.rect().contains(block)) << "block " << block.top() << ".." << block.bottom();
        const QRect back = QRect(pixelOf(overlay, overlay->rows[SceneSettings::RowBack], -1.0f, 1.0f),
                                 pixelOf(overlay, overlay->rows[SceneSettings::RowBack], 1.0f, -1.0f));
        EXPECT_GT(block.top(), back.bottom()) << "under the back row";
        // Rows of the block that hold white text, gathered into bands.
        std::vector<std::pair<int, int>> bands;
        for (int y = std::max(0, block.top()); y <= std::min(shot.height() - 1, block.bottom()); ++y)
        {
            bool text = false;
            for (int x = std::max(0, block.left()); x <= std::min(shot.width() - 1, block.right()) && !text; ++x)
            {
                const QRgb p = shot.pixel(x, y);
                text = qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
            }
            if (text && !bands.empty() && bands.back().second == y - 1)
            {
                bands.back().second = y;
            }
            else if (text)
            {
                bands.emplace_back(y, y);
            }
        }
        ASSERT_EQ(bands.size(), 2u) << "text bands in the status block";
        for (const auto &band : bands)
        {
            EXPECT_GE(band.second - band.first + 1, 7) << "letters from row " << band.first;
        }
        EXPECT_GE(bands[1].first - bands[0].second - 1, (bands[0].second - bands[0].first + 1) / 2)
            << "gap between the lines";
    }
    screenshot("frontend_settings.png");
    gPlay->closeSettings();
    runFrames(1.0f);
}

TEST_F(MenuWindowTest, ButtonsForwardTheirTapsToTheFlow)
{
    struct Case
    {
        const char *name;
        CCTile3DButton *tile;
        const char *call;
    };
    const Case cases[] = {
        {"practice", gPlay->practiceTile, "startPractice"},
        {"leaderboards", gPlay->leaderboardsTile, "openResults"},
        {"help", gPlay->helpTile, "showHelp"},
        {"left arrow", gPlay->arrowLeftTile, "switchCharacter -1"},
        {"right arrow", gPlay->arrowRightTile, "switchCharacter 1"},
        {"1vs1", gPlay->duelTile, "queueDuel"},
        {"battle royale", gPlay->battleRoyaleTile, "queueBattleRoyale"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        gFlow.calls.clear();
        tap(pixelOf(gPlay, c.tile));
        EXPECT_EQ(gFlow.calls, std::vector<std::string>{c.call});
    }

    // Off the menu the tap reaches the background picture.
    gFlow.calls.clear();
    tap(pixelOf(gPlay, gPlay->arrowLeftTile, 0.0f, 4.0f));
    EXPECT_EQ(gFlow.calls, std::vector<std::string>{"startFromIdle"});
}

TEST_F(MenuWindowTest, TilesIgnoreTapsWhileTheMenuIsHidden)
{
    gPlay->showPlayerView("tank");
    runFrames(0.1f);
    ASSERT_NE(gPlay->playerView, nullptr);

    gPlay->hideMenu();
    runFrames(0.1f); // mid-fade
    for (int i = 0; i < gPlay->menuTiles.count(); ++i)
    {
        EXPECT_FALSE(gPlay->menuTiles.get(i)->enabled) << i;
    }
    EXPECT_FALSE(gPlay->sideBackground->enabled);
    EXPECT_EQ(gPlay->playerView, nullptr);
    EXPECT_EQ(gFlow.count("hideHelp"), 1);

    gFlow.calls.clear();
    for (CCTile3DButton *tile : {gPlay->arrowLeftTile, gPlay->duelTile, gPlay->battleRoyaleTile})
    {
        tap(pixelOf(gPlay, tile));
    }
    // Only the background behind heard them.
    EXPECT_EQ(gFlow.calls, std::vector<std::string>(3, "startFromIdle"));

    gPlay->showMenu();
    runFrames(1.5f);
    gFlow.calls.clear();
    tap(pixelOf(gPlay, gPlay->duelTile));
    EXPECT_EQ(gFlow.calls, std::vector<std::string>{"queueDuel"});
    // The panel is back in its place.
    EXPECT_NEAR(gPlay->practiceTile->position.x, gPlay->sideBackground->position.x, 0.01f);
}

TEST_F(MenuWindowTest, ProfileNameShowsGuestNamesUntilTheProfileIsLoaded)
{
    CCTile3DButton *tile = gPlay->profileTile;
    struct Step
    {
        bool loaded;
        const char *name;
        const char *shown;
        bool fadesIn; // the text starts invisible again and fades in
    };
    const Step steps[] = {
        {false, "Guest 77", "Guest\n77", true},
        {false, "Guest 77", "Guest\n77", false}, // the same text keeps its alpha
        {false, "Ann Marie Lee", "Ann\nMarie\nLee", true},
        {true, "Guest 78", "Ann\nMarie\nLee", false}, // a loaded profile wins over guest names
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.name);
        gPlay->profileLoaded = step.loaded;
        tile->setTextAlpha(0.85f, false);
        gPlay->setProfileName(step.name);
        EXPECT_EQ(textOf(tile), step.shown);
        EXPECT_FLOAT_EQ(textAlpha(tile), step.fadesIn ? 0.0f : 0.85f);
    }
    runFrames(0.6f);
    EXPECT_NEAR(textAlpha(tile), 0.85f, 0.001f);

    // While the menu is hidden the new name is set without the fade.
    gPlay->profileLoaded = false;
    gPlay->hideMenu();
    runFrames(0.6f);
    gPlay->setProfileName("Guest 5");
    EXPECT_EQ(textOf(tile), "Guest\n5");
    EXPECT_FLOAT_EQ(textAlpha(tile), 0.0f);
    gPlay->showMenu();
    runFrames(1.0f);
}

// A guest's name fits in the picture at every window shape, also after a shape where the
// column was squeezed: the name is fitted again from the whole name, not from what was shown.
TEST_F(MenuWindowTest, GuestNameStaysWholeThroughResizes)
{
    CCTile3DButton *tile = gPlay->profileTile;
    gPlay->profileLoaded = false;
    gPlay->setProfileName("Guest 7008032");
    for (const QSize size : {QSize(1280, 540), QSize(320, 200), QSize(500, 700), QSize(640, 400), QSize(800, 600)})
    {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        runFrames(0.5f);
        ASSERT_EQ(gGLView->width(), size.width());
        if (size.width() >= 500)
        {
            EXPECT_EQ(textOf(tile), "Guest\n7008032");
        }
    }
    // A word too long even at half size is still cut, the others kept.
    gPlay->setProfileName("Ann Thatcannotfitanywhereatall");
    EXPECT_EQ(textOf(tile).substr(0, 4), "Ann\n");
    EXPECT_EQ(textOf(tile).substr(textOf(tile).size() - 3), "...");
}

TEST_F(MenuWindowTest, PlayerViewTurnsWithADragAndTiltsAtMost45Degrees)
{
    gPlay->showPlayerView("soldier");
    runFrames(0.2f);
    ScenePlayerView *view = gPlay->playerView;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->character, nullptr);
    EXPECT_STREQ(view->character->getType(), "soldier");
    // Drawn after the background and before the menus, inside the left 80 percent of the window.
    EXPECT_EQ(view->camera->index, 1);
    EXPECT_EQ(gEngine->cameras.get(0), gBackground->camera);
    EXPECT_LT(view->camera->index, gPlay->camera->index);
    EXPECT_LE(view->camera->viewportX + view->camera->viewportWidth, 0.8f);
    EXPECT_NEAR(std::min(view->camera->cameraHeight, view->camera->cameraWidth), 30.0f, 0.01f);

    // It spins slowly on its own.
    const float spinStart = view->camera->rotation.y;
    runFrames(0.5f);
    EXPECT_LT(view->camera->rotation.y, spinStart - 5.0f);
    screenshot("frontend_player_view.png");

    // Dragging left turns it the other way, much faster than the spin.
    const QPoint centre(
        static_cast<int>((view->camera->viewportX + view->camera->viewportWidth * 0.5f) * gGLView->width()),
        static_cast<int>((view->camera->viewportY + view->camera->viewportHeight * 0.5f) * gGLView->height()));
    const float before = view->camera->rotation.y;
    drag(centre, centre - QPoint(gGLView->width() / 5, 0), 5);
    EXPECT_GT(view->camera->rotation.y, before + 20.0f);
    EXPECT_EQ(gFlow.calls, std::vector<std::string>{});

    // A long vertical drag tilts it to the limit and no further, either way.
    drag(centre, centre + QPoint(0, gGLView->height() / 2), 8);
    EXPECT_FLOAT_EQ(std::fabs(view->camera->rotation.x), 45.0f);
    const float tilt = view->camera->rotation.x;
    // Each drag starts on the character's view, which lies between the text and the buttons.
    drag(centre, centre - QPoint(0, gGLView->height() / 2), 8);
    drag(centre, centre - QPoint(0, gGLView->height() / 2), 8);
    EXPECT_FLOAT_EQ(view->camera->rotation.x, -tilt);

    // A new character replaces the view; closing it lets the play screen forget it.
    gPlay->showPlayerView("tank");
    runFrames(0.1f);
    ASSERT_NE(gPlay->playerView, nullptr);
    EXPECT_NE(gPlay->playerView, view);
    gPlay->closePlayerView();
    EXPECT_EQ(gPlay->playerView, nullptr);
    runFrames(0.1f);
}

TEST_F(MenuWindowTest, FeedKeepsTheNewestTwentyLinesAsPlainText)
{
    const float Wc = gBackground->camera->cameraWidth;
    const float Hc = gBackground->camera->cameraHeight;
    for (int i = 1; i <= 21; ++i)
    {
        gBackground->addFeedMessage(("Guest " + std::to_string(i)).c_str(), "won a 1vs1 match");
    }
    ASSERT_EQ(gBackground->feedLines.count(), 20);
    const CCTile3DButton *oldest = gBackground->feedLines.first();
    const CCTile3DButton *newest = gBackground->feedLines.last();
    EXPECT_EQ(textOf(oldest), "<Guest 2> won a 1vs1 match");
    EXPECT_EQ(textOf(newest), "<Guest 21> won a 1vs1 match");
    // Hidden until the feed is shown.
    runFrames(0.2f);
    EXPECT_FLOAT_EQ(textAlpha(newest), 0.0f);

    gBackground->setFeedVisible(true);
    runFrames(0.6f);
    EXPECT_NEAR(textAlpha(newest), 0.75f, 0.001f);
    EXPECT_NEAR(textAlpha(oldest), 0.75f - 19 * 0.5f / 20, 0.001f);

    // The newest lines that fit above the character's view are shown, flush left, the oldest
    // of them six lines down from the top, each line under the one before with a gap between
    // (the letters fill their lines' height); older ones wait.
    const float lineHeight = oldest->collisionBounds.y * 2.0f;
    EXPECT_NEAR(lineHeight, 0.03f * Hc, 0.01f);
    int shown = 0;
    const CCTile3DButton *top = nullptr;
    const CCTile3DButton *above = nullptr;
    for (int i = 0; i < gBackground->feedLines.count(); ++i)
    {
        const CCTile3DButton *line = gBackground->feedLines.get(i);
        if (!line->shouldRender)
        {
            EXPECT_EQ(shown, 0) << "a hidden line after a shown one, line " << i;
            continue;
        }
        top = top ? top : line;
        EXPECT_NEAR(line->position.x - line->collisionBounds.x, -Wc / 2, 0.01f);
        if (above)
        {
            const float gap = (above->position.y - above->collisionBounds.y) -
                              (line->position.y + line->collisionBounds.y);
            EXPECT_GT(gap, 0.3f * lineHeight) << "line " << i << " touches the one above";
            EXPECT_LT(gap, lineHeight) << "line " << i;
        }
        above = line;
        EXPECT_GE(line->position.y - line->collisionBounds.y, Hc / 2 - SceneBackground::textAreaShare * Hc - 0.01f);
        ++shown;
    }
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(newest->shouldRender);
    EXPECT_FALSE(oldest->shouldRender);
    EXPECT_GE(shown, 4);
    EXPECT_NEAR(top->position.y, Hc / 2 - 6 * lineHeight, 0.01f);
    screenshot("frontend_feed.png");

    // Another player's name and text: control characters never break the line, and long ones
    // are cut.
    gBackground->addFeedMessage("Eve\nEvil\x01", std::string(300, 'x').c_str());
    const std::string line = textOf(gBackground->feedLines.last());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.rfind("<Eve Evil > xxx", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 3), "...");
    EXPECT_LE(gBackground->feedLines.last()->getTextWidth(), SceneBackground::feedWidthShare * Wc);
    // A cut never splits a character.
    gBackground->addFeedMessage(std::string(40, '\xC3').append("\xA9").c_str(), "\xC3\xA9\xC3\xA9");
    gBackground->addFeedMessage("\xC3\xA9\xC3\xA9\xC3\xA9", "ok");
    EXPECT_EQ(textOf(gBackground->feedLines.last()), "<\xC3\xA9\xC3\xA9\xC3\xA9> ok");
    gBackground->setFeedVisible(false);
}

// Feed lines cut to fit a wide window are cut again when the window's shape gives them taller
// letters: they never run under the play screen's panel, a line cut short in one window is
// longer again in a wider one, and a tall window's letters keep to its width.
TEST_F(MenuWindowTest, FeedLinesFitAgainWhenTheWindowChangesShape)
{
    window->resize(1280, 720);
    runFrames(0.5f);
    const std::string whole = "<Guest 2218473> won a duel against Guest 7008032 at last";
    gBackground->addFeedMessage("Guest 2218473", "won a duel against Guest 7008032 at last");
    const CCTile3DButton *line = gBackground->feedLines.last();
    size_t tallCut = 0;
    for (const QSize size : {QSize(800, 500), QSize(500, 700), QSize(1280, 720), QSize(640, 400)})
    {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        runFrames(0.5f);
        ASSERT_EQ(gGLView->width(), size.width());
        const float Wc = gBackground->camera->cameraWidth;
        EXPECT_LE(line->position.x + line->getTextWidth() * 0.5f, (SceneBackground::feedWidthShare - 0.5f) * Wc + 0.01f)
            << textOf(line);
        const std::string shown = textOf(line);
        if (shown != whole)
        {
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            EXPECT_EQ(whole.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
        }
        if (size == QSize(500, 700))
        {
            tallCut = shown.size();
            // Letters no larger than the width allows: more than the name fits.
            EXPECT_GT(tallCut, whole.size() / 2) << shown;
        }
        else if (size == QSize(1280, 720))
        {
            EXPECT_GE(shown.size(), tallCut) << "as long again in a wide window";
        }
    }
    window->resize(800, 600);
    runFrames(0.5f);
}

TEST_F(MenuWindowTest, ProfileTileReadsTheProfileReply)
{
    TileProfile *tile = new TileProfile(gPlay, 50.0f, "me");
    tile->setPosition(-2000.0f, 0.0f, 0.0f);
    int infoRuns = 0;
    tile->setInfoLoadedCallback(new CCFunctionCallback([&infoRuns] { ++infoRuns; }));
    struct Case
    {
        const char *name;
        int state;
        const char *body;
        bool accepted;
    };
    const Case cases[] = {
        {"network error", 2, "", false},
        {"refused", 4, "false", false},
        {"not JSON", 5, "<html>", false},
        {"no id", 5, "{\"name\":\"Ann\"}", false},
        {"id that is a path", 6, "{\"id\":\"../../x\",\"name\":\"Ann\"}", false},
        {"numeric id", 5, "{\"id\":100012345678901,\"name\":\"Ann\"}", false},
        {"profile", 5, "{\"id\":\"100012345678901\",\"name\":\"Ann Marie Lee\"}", true},
        {"profile without name", 7, "{\"id\":\"42\"}", true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        tile->setUser("me");
        tile->setName("");
        tile->setColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f}, false);
        infoRuns = 0;
        tile->applyInfoReply(c.state, c.body, static_cast<int>(std::strlen(c.body)));
        EXPECT_EQ(infoRuns, c.accepted ? 1 : 0);
        EXPECT_FLOAT_EQ(tile->colourInterpolator.getTarget().red, c.accepted ? 1.0f : 0.25f);
        if (!c.accepted)
        {
            EXPECT_EQ(tile->user, "me");
        }
    }
    EXPECT_EQ(tile->user, "42");
    tile->applyInfoReply(5, cases[6].body, static_cast<int>(std::strlen(cases[6].body)));
    EXPECT_EQ(tile->user, "100012345678901");
    EXPECT_EQ(tile->name, "Ann Marie Lee");
    EXPECT_EQ(tile->shortName, "Lee");

    // Ids that could leave the cache folder or change the request never reach the profile API.
    for (const char *id : {"", ".", "..", "a/b", "..\\x", "me?x=1", "a b", "x\n"})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(TileProfile::isPlainUserID(id));
    }
    EXPECT_TRUE(TileProfile::isPlainUserID("me"));
    EXPECT_FALSE(TileProfile::isPlainUserID(std::string(65, '1').c_str()));
    tile->setUser("../secret");
    tile->setColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f}, false);
    tile->requestPicture(0);
    EXPECT_EQ(tile->pictureRequest, TileProfile::PictureReceived);
    EXPECT_FLOAT_EQ(tile->colourInterpolator.getTarget().red, 0.25f);
    tile->deleteLater();
    runFrames(0.1f);
}

TEST_F(MenuWindowTest, ProfileTilePictureStatesAgainstTheServices)
{
    REQUIRE_SERVICES();
    CCFBApi::ClearAccessToken();
    // Counts the reports that reach the tile, which then shows the picture or turns grey.
    class CountingTile : public TileProfile
    {
    public:
        CountingTile(CCSceneBase *scene, const char *user) : TileProfile(scene, 60.0f, user) {}
        void photoDownloaded(int state, const char *url, const char *id, const char *cacheFile) override
        {
            ++reports;
            TileProfile::photoDownloaded(state, url, id, cacheFile);
        }
        int reports = 0;
    };

    CountingTile *tile = new CountingTile(gPlay, "100012345678901");
    tile->setPosition(-300.0f, 150.0f, 0.0f);
    EXPECT_FLOAT_EQ(tile->placeholderModel->colour->alpha, 1.0f);
    // A second request of the same priority starts nothing more.
    tile->requestPicture(0);
    tile->requestPicture(0);
    EXPECT_EQ(tile->pictureRequest, 0);
    ASSERT_TRUE(runUntil([&] { return tile->pictureRequest == TileProfile::PictureReceived; }, 10000));
    runFrames(1.0f);
    EXPECT_EQ(tile->reports, 1);
    ASSERT_NE(tile->tileSquare->textureInfo, nullptr);
    // The backend's pictures are JPEG files: the texture loader must read them.
    EXPECT_TRUE(gEngine->textureManager->isTextureLoaded(tile->tileSquare->textureInfo->textureIndex));
    // The face has faded away over the picture.
    EXPECT_FLOAT_EQ(tile->placeholderModel->colour->alpha, 0.0f);
    EXPECT_FLOAT_EQ(tile->colourInterpolator.getTarget().red, 1.0f);

    // The cached picture answers at once, without the network.
    CountingTile *again = new CountingTile(gPlay, "100012345678901");
    again->setPosition(-200.0f, 150.0f, 0.0f);
    again->requestPicture(2);
    EXPECT_EQ(again->pictureRequest, TileProfile::PictureReceived);
    EXPECT_EQ(again->reports, 1);

    // A tile outside every view keeps its face until it is seen.
    CountingTile *hidden = new CountingTile(gPlay, "100012345678901");
    hidden->setPosition(-5000.0f, 0.0f, 0.0f);
    hidden->requestPicture(0);
    runFrames(0.5f);
    EXPECT_FLOAT_EQ(hidden->placeholderColour.getTarget().alpha, 0.0f); // the picture arrived
    hidden->placeholderColour.setTargetAlpha(1.0f);
    runFrames(0.5f);
    EXPECT_FLOAT_EQ(hidden->placeholderColour.getTarget().alpha, 1.0f);

    // Without the services the picture fails: the tile turns grey and keeps its face.
    ServicesProcess *services = OnlineTestKit::services();
    services->stop();
    CountingTile *failing = new CountingTile(gPlay, "100099999999999");
    failing->setPosition(-100.0f, 150.0f, 0.0f);
    failing->requestPicture(0);
    ASSERT_TRUE(runUntil([&] { return failing->reports > 0; }, 15000));
    runFrames(0.6f);
    EXPECT_EQ(failing->pictureRequest, TileProfile::PictureReceived);
    EXPECT_FLOAT_EQ(failing->colourInterpolator.getTarget().red, 0.25f);
    EXPECT_FLOAT_EQ(failing->placeholderModel->colour->alpha, 1.0f);
    screenshot("frontend_profile_tiles.png");
    EXPECT_TRUE(services->restart());

    // A cached profile shows without a token, in the next frame.
    const char cached[] = "{\"id\":\"100012345678901\",\"name\":\"Cached Carl\"}";
    ASSERT_TRUE(CCFileManager::saveCachedFile("cache/fbapi/me.txt", cached, static_cast<int>(sizeof(cached) - 1)));
    CountingTile *me = new CountingTile(gPlay, "me");
    me->bufferInfo(0, false);
    EXPECT_TRUE(me->name.isEmpty());
    runFrames(0.1f);
    EXPECT_EQ(me->name, "Cached Carl");
    EXPECT_EQ(me->user, "100012345678901");
    CCFileManager::deleteCachedFile("cache/fbapi/me.txt");

    for (CountingTile *t : {tile, again, hidden, failing, me})
    {
        t->deleteLater();
    }
    runFrames(0.1f);
}

TEST_F(MenuWindowTest, SigningInFromTheProfileOverlayShowsThePlayerOnThePlayScreen)
{
    REQUIRE_SERVICES();
    CCFBApi::ClearAccessToken();
    CCFileManager::deleteCachedFile("cache/fbapi/me.txt");

    // Signed out: the play screen's tile found no profile.
    EXPECT_FLOAT_EQ(gPlay->profileTile->colourInterpolator.getTarget().red, 0.25f);
    gPlay->setProfileName("Guest 1234");

    tap(pixelOf(gPlay, gPlay->profileTile));
    ASSERT_NE(gPlay->profileScene, nullptr);
    EXPECT_EQ(gFlow.calls, std::vector<std::string>{"leaveQueue"});
    SceneProfile *overlay = gPlay->profileScene;
    // Opening it again keeps the one overlay but leaves the queue again.
    gPlay->openProfile();
    EXPECT_EQ(gPlay->profileScene, overlay);
    EXPECT_EQ(gFlow.count("leaveQueue"), 2);
    ASSERT_TRUE(runUntil([&] { return std::fabs(overlay->camera->lookAt.y) < 0.5f; }, 5000));
    runFrames(0.5f);
    EXPECT_FLOAT_EQ(overlay->profileTile->colourInterpolator.getTarget().red, 0.25f);
    screenshot("frontend_profile_signed_out.png");

    // The menus behind the overlay hear nothing, and Twitter, shown as not available, does not
    // even sink.
    gFlow.calls.clear();
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, pixelOf(overlay, overlay->twitterTile));
    runFrames(0.3f);
    EXPECT_FLOAT_EQ(overlay->twitterTile->depressOffset.z, 0.0f);
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, pixelOf(overlay, overlay->twitterTile));
    runFrames(0.5f);
    EXPECT_EQ(gFlow.calls, std::vector<std::string>{});
    EXPECT_TRUE(overlay->open);
    EXPECT_EQ(textOf(overlay->twitterTile), "not\navailable");

    tap(pixelOf(overlay, overlay->facebookTile));
    ASSERT_TRUE(runUntil(
        [] {
            CCFBWebView *dialog = CCFBWebView::current();
            return dialog && dialog->view() &&
                   dialog->view()
                           ->page()
                           ->mainFrame()
                           ->evaluateJavaScript("String(!!document.getElementById('pass'))")
                           .toString() == "true";
        },
        15000));
    screenshot("frontend_signin_dialog.png");
    CCFBWebView::current()->view()->page()->mainFrame()->evaluateJavaScript(
        "document.getElementById('email').value = 'menus@example.com';"
        "document.getElementById('pass').value = 'secret';"
        "document.querySelector('button[name=login]').click();");
    ASSERT_TRUE(runUntil([] { return !CCFBApi::accessToken.isEmpty() && CCFBWebView::current() == nullptr; }, 15000));

    // The overlay fetched the profile afresh and its picture; the flow was told, and the play
    // screen reloaded its own tile.
    ASSERT_TRUE(runUntil([&] { return overlay->profileTile->pictureRequest == TileProfile::PictureReceived; }, 15000));
    ASSERT_TRUE(runUntil([] { return gPlay->profileTile->pictureRequest == TileProfile::PictureReceived; }, 15000));
    runFrames(1.0f);
    EXPECT_GE(gFlow.count("refreshFacebookProfile"), 1);
    EXPECT_GE(gFlow.count("registerFacebook"), 1);
    const std::string name = overlay->profileTile->name.cString();
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(TileProfile::isPlainUserID(overlay->profileTile->user.buffer));
    EXPECT_NE(overlay->profileTile->user, "me");
    EXPECT_FLOAT_EQ(overlay->profileTile->colourInterpolator.getTarget().red, 1.0f);
    screenshot("frontend_profile_signed_in.png");

    const std::string id = overlay->profileTile->user.buffer;

    // Close the overlay with a tap on the backdrop; it shrinks away and deletes itself.
    tap(pixelOf(overlay, overlay->shadeTile, -0.4f, 0.0f)); // left of the icons, inside the view
    EXPECT_EQ(gPlay->profileScene, nullptr);
    ASSERT_TRUE(runUntil([] { return gEngine->scenes.count() == 3; }, 5000));

    std::string shown = name;
    for (char &c : shown)
    {
        c = c == ' ' ? '\n' : c;
    }
    EXPECT_TRUE(gPlay->profileLoaded);
    EXPECT_EQ(textOf(gPlay->profileTile), shown);
    EXPECT_EQ(gPlay->profileTile->user, id.c_str());
    EXPECT_FLOAT_EQ(gPlay->profileTile->colourInterpolator.getTarget().red, 1.0f);
    EXPECT_FLOAT_EQ(gPlay->profileTile->placeholderModel->colour->alpha, 0.0f);
    // Later guest names no longer replace it.
    gPlay->setProfileName("Guest 99");
    EXPECT_EQ(textOf(gPlay->profileTile), shown);
    screenshot("frontend_play_screen_signed_in.png");
}
