// The versus splash and the leaderboards in a real window under Xvfb with the game's packaged
// resources: the layout is checked with pixel probes, the list is scrolled and the tabs and a
// photo are tapped with mouse events through the engine's frames, and screenshots are written
// for a person to look at.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <gtest/gtest.h>

#include <jansson.h>

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCTouchInput.h"
#include "frontend/PlayFlowInterface.h"
#include "frontend/SceneLeaderboards.h"
#include "frontend/SceneSplashScreen.h"
#include "platform/CCGLView.h"
#include "platform/CCMainWindow.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneEngine.h"
#include "ui/CCTile3DButton.h"
#include "ui/TileProfile.h"

namespace
{
constexpr const char *LocalPlayer = "web.7.7";

class RecordingFlow : public PlayFlowInterface
{
public:
    std::vector<std::string> requests;

    void startFromIdle() override {}
    void queueDuel() override {}
    void queueBattleRoyale() override {}
    void startPractice() override {}
    void openResults() override {}
    void showHelp() override {}
    void hideHelp() override {}
    void switchCharacter(int) override {}
    void leaveQueue() override {}
    void registerFacebook() override {}
    void refreshFacebookProfile() override {}
    void requestLeaderboards(const char *period) override { requests.push_back(period); }
    const char *localPlayerID() const override { return LocalPlayer; }
};

// Receives what the game opens in the system browser.
class BrowserSpy : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

RecordingFlow gFlow;
SceneLeaderboards *gBoards = nullptr;
SceneSplashScreen *gSplash = nullptr;

class FrontendTestEngine : public CCSceneEngine
{
public:
    ~FrontendTestEngine() override { shutdown(); } // the window does this in the game
    using CCSceneEngine::CCSceneEngine;
    void startApp() override
    {
        textureManager->loadFont("PressStartK", "Resources/common/fonts/");
        gBoards = new SceneLeaderboards();
        addScene(gBoards);
        gSplash = new SceneSplashScreen();
        addScene(gSplash);
    }
};

CCEngine *createTestEngine(CCFrameClock *clock)
{
    return new FrontendTestEngine(clock);
}

void runFrames(float seconds)
{
    const float until = gEngine->time.lifetime + seconds;
    for (int i = 0; i < 4000 && gEngine->time.lifetime < until; ++i)
    {
        QTest::qWait(5);
    }
}

// The widget pixel of a world point on the z = 0 plane seen by a scene's camera.
QPoint pixelOf(const CCSceneAppUI *scene, float x, float y)
{
    const CCCameraAppUI *camera = scene->camera;
    const float sx = camera->viewportX + ((x - camera->lookAt.x) / camera->visibleWidth + 0.5f) * camera->viewportWidth;
    const float sy = camera->viewportY +
                     (0.5f - (y - camera->lookAt.y) / camera->visibleHeight) * camera->viewportHeight;
    return QPoint(static_cast<int>(sx * gGLView->width()), static_cast<int>(sy * gGLView->height()));
}

QPoint pixelOf(const CCSceneAppUI *scene, const CCTile3DButton *tile, float rx = 0.0f, float ry = 0.0f)
{
    return pixelOf(scene, tile->position.x + rx * tile->collisionBounds.x,
                   tile->position.y + ry * tile->collisionBounds.y);
}

QImage screenshot(const char *name)
{
    runFrames(0.1f);
    QImage shot = gGLView->grabFrameBuffer();
    shot.save(QStringLiteral(KORVELIN_SCREENSHOT_DIR "/") + name);
    return shot;
}

// Counts pixels of a tile's face (inset a little) that the predicate accepts.
template <typename Predicate>
int countPixels(const QImage &shot, const CCSceneAppUI *scene, const CCTile3DButton *tile, Predicate accept)
{
    const QPoint a = pixelOf(scene, tile, -0.8f, 0.8f);
    const QPoint b = pixelOf(scene, tile, 0.8f, -0.8f);
    int count = 0;
    for (int y = a.y(); y <= b.y(); ++y)
    {
        for (int x = a.x(); x <= b.x(); ++x)
        {
            if (shot.rect().contains(x, y) && accept(shot.pixelColor(x, y)))
            {
                ++count;
            }
        }
    }
    return count;
}

bool isMirrored(const CCTile3DButton *tile)
{
    const float *uvs = tile->tileSquare ? tile->tileSquare->customTextureCoordinates : nullptr;
    return uvs && uvs[0] > uvs[2];
}

void addEntry(int board, const std::string &json)
{
    json_t *value = json_loads(json.c_str(), 0, nullptr);
    ASSERT_NE(value, nullptr) << json;
    gBoards->addEntry(board, value);
    json_decref(value);
}

void waitForCamera(const CCSceneAppUI *scene)
{
    for (int i = 0; i < 400; ++i)
    {
        const CCCameraAppUI *camera = scene->camera;
        if (!camera->updating && !scene->releaseScrolling && camera->lookAt.y == camera->targetLookAt.y)
        {
            return;
        }
        runFrames(0.02f);
    }
}

void tap(QPoint at)
{
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, at);
    runFrames(0.05f);
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, at);
    runFrames(0.5f);
}

class VersusLeaderboardsWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Pictures are asked of a port where nothing listens; the browser never really opens.
        setenv("KORVELIN_BACKEND_HOST", "http://127.0.0.1:9", 1);
        setenv("KORVELIN_GRAPH_HOST", "http://127.0.0.1:9", 1);
        setenv("KORVELIN_FACEBOOK_WEB_HOST", "http://127.0.0.1:9/", 1);
        static int argc = 1;
        static char name[] = "frontend_versus_leaderboards_test";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
        {
            new QApplication(argc, argv);
        }
        root = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root->isValid());
        ASSERT_TRUE(QFile::link(QStringLiteral(KORVELIN_RUN_DIR "/Resources"), root->path() + "/Resources"));
        ASSERT_TRUE(QDir().mkpath(root->path() + "/cache"));
        setApplicationRootPath((root->path() + "/").toUtf8().constData());
        CCTouchInput::setTouchMovementToleranceBase(192.0f, 192.0f);
        gPlayFlow = &gFlow;
        browser = new BrowserSpy();
        QDesktopServices::setUrlHandler("http", browser, "open");

        window = new CCMainWindow(createTestEngine);
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        for (int i = 0; i < 500 && !(gEngine && gEngine->started && gSplash); ++i)
        {
            QTest::qWait(10);
        }
        ASSERT_NE(gSplash, nullptr);
        if (gRenderer)
        {
            gRenderer->refreshScreenSize();
        }
        gEngine->setOrientation(gEngine->orientationAngle, true);
        runFrames(0.5f);
    }

    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
        gSplash = nullptr;
        gBoards = nullptr;
        gPlayFlow = nullptr;
        QDesktopServices::unsetUrlHandler("http");
        delete browser;
        setApplicationRootPath(nullptr);
        root.reset();
    }

    static std::unique_ptr<QTemporaryDir> root;
    static CCMainWindow *window;
    static BrowserSpy *browser;
};

std::unique_ptr<QTemporaryDir> VersusLeaderboardsWindowTest::root;
CCMainWindow *VersusLeaderboardsWindowTest::window = nullptr;
BrowserSpy *VersusLeaderboardsWindowTest::browser = nullptr;
} // namespace

TEST_F(VersusLeaderboardsWindowTest, SplashShowsBothPlayersAndMirrorsPlayerTwoOnce)
{
    SceneSplashScreen *splash = gSplash;
    const float width = splash->camera->cameraWidth;
    ASSERT_GT(width, 0.0f);

    // Reused over several matches, and once hidden before the pictures moved in.
    for (int round = 0; round < 3; ++round)
    {
        splash->showPlayers("tank", "us", "soldier", "SE");
        splash->showPlayer1("fries", "uk", 0.1f); // already shown: ignored
        EXPECT_TRUE(isMirrored(splash->player2Image)) << round;
        EXPECT_FALSE(isMirrored(splash->player1Image)) << round;
        if (round == 1)
        {
            runFrames(0.2f);
            splash->hidePlayers();
            runFrames(1.5f);
            // The cancelled slide-in never ran: the picture went straight off screen.
            EXPECT_NEAR(splash->player1Image->position.x, width, 0.5f);
            EXPECT_TRUE(splash->timers.isEmpty());
            continue;
        }
        runFrames(2.5f);
        if (round < 2)
        {
            splash->hidePlayers();
            runFrames(1.0f);
        }
    }

    // Pictures flush with the edges, flags on the opposite edges, stripes centred.
    const float half = 0.5f * width;
    EXPECT_NEAR(splash->player1Image->position.x, -half + splash->player1Image->collisionBounds.x, 0.5f);
    EXPECT_NEAR(splash->player1Flag->position.x, half - splash->player1Flag->collisionBounds.x, 0.5f);
    EXPECT_NEAR(splash->player2Image->position.x, half - splash->player2Image->collisionBounds.x, 0.5f);
    EXPECT_NEAR(splash->player2Flag->position.x, -half + splash->player2Flag->collisionBounds.x, 0.5f);
    EXPECT_NEAR(splash->player1Stripe->position.x, 0.0f, 0.5f);
    EXPECT_GT(splash->player1Stripe->position.y, 0.0f);
    EXPECT_LT(splash->player2Stripe->position.y, 0.0f);
    EXPECT_TRUE(splash->player1Flag->shouldRender);
    EXPECT_TRUE(splash->player2Flag->shouldRender);

    const QImage shot = screenshot("versus_splash.png");
    // Blue stripe above the centre, red below, seen between the picture and the flag.
    const QColor blue = shot.pixelColor(pixelOf(splash, -0.1f * width, splash->player1Stripe->position.y));
    const QColor red = shot.pixelColor(pixelOf(splash, 0.1f * width, splash->player2Stripe->position.y));
    EXPECT_GT(blue.blue(), blue.red() + 40) << blue.name().toStdString();
    EXPECT_GT(red.red(), red.blue() + 40) << red.name().toStdString();
    // The US flag shows its red, white and blue where the flag tile is.
    const int flagRed = countPixels(shot, splash, splash->player1Flag,
                                    [](const QColor &c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; });
    const int flagWhite = countPixels(shot, splash, splash->player1Flag, [](const QColor &c) {
        return c.red() > 220 && c.green() > 220 && c.blue() > 220;
    });
    EXPECT_GT(flagRed, 50);
    EXPECT_GT(flagWhite, 50);

    // Unknown or malformed countries leave the flag hidden.
    splash->hidePlayers();
    runFrames(0.2f);
    splash->showPlayers("tank", "zz", "aBot", "../../etc");
    EXPECT_FALSE(splash->player1Flag->shouldRender);
    EXPECT_FALSE(splash->player2Flag->shouldRender);
    splash->hidePlayers();
    runFrames(1.5f);
}

TEST_F(VersusLeaderboardsWindowTest, LeaderboardRowsTabsScrollingAndTaps)
{
    SceneLeaderboards *boards = gBoards;
    // The flow hides the versus screen before it opens the results.
    gSplash->hidePlayers();
    const char *countries[] = {"\"countryCode\":\"us\"", "\"countryCode\":\"SE\"", "\"country\":\"Canada\"",
                               "\"country\":\"France\"", "\"countryCode\":\"jp\""};
    const char *devices[] = {"Windows", "ios", "android", "linux", "Amiga/../x"};
    for (int i = 0; i < 14; ++i)
    {
        std::string json = "{\"userID\":\"web." + std::to_string(100 + i) +
                           "\",\"wins\":" + std::to_string(30 - 2 * i) + ",\"losses\":" + std::to_string(i) +
                           ",\"deviceType\":\"" + devices[i % 5] + "\"," + countries[i % 5];
        if (i % 3 == 0)
        {
            json += ",\"facebook\":{\"facebookID\":\"" + std::to_string(5550 + i) +
                    "\",\"name\":\"Player with a very long name " + std::to_string(i) + "\"}";
        }
        addEntry(2, json + "}");
    }
    addEntry(2, std::string("{\"userID\":\"") + LocalPlayer + "\",\"wins\":25,\"losses\":2,\"country\":\"Sweden\"}");
    addEntry(0, "{\"userID\":\"web.1\",\"wins\":3,\"losses\":1,\"countryCode\":\"us\",\"deviceType\":\"Windows\"}");
    ASSERT_EQ(boards->boards[2].count(), 15);
    EXPECT_STREQ(boards->countryCodeOf("web.101"), "SE");
    EXPECT_EQ(boards->countryCodeOf("nobody"), nullptr);

    // Opening asks for the latest figures of the board it opens on, every time; a reply shown
    // while open asks nothing more. Switching asks for the new board once.
    for (int opening = 0; opening < 2; ++opening)
    {
        gFlow.requests.clear();
        boards->show();
        boards->show();
        EXPECT_EQ(gFlow.requests, std::vector<std::string>{"daily"}) << opening;
        if (opening == 0)
        {
            boards->hide();
        }
    }
    runFrames(1.0f);
    EXPECT_LT(boards->emptyTile->textModel->colour->alpha, 0.1f) << "the daily board has a row";
    // The legend explains row colours: shown over rows, never over "no results yet".
    auto legendAlphas = [&] {
        return std::vector<float>{boards->wonLegend->textModel->colour->alpha,
                                  boards->lostLegend->textModel->colour->alpha};
    };
    EXPECT_EQ(legendAlphas(), (std::vector<float>{1.0f, 1.0f}));
    tap(pixelOf(boards, boards->weeklyTab));
    EXPECT_EQ(boards->currentBoard, 1);
    EXPECT_EQ(gFlow.requests, (std::vector<std::string>{"daily", "weekly"}));
    tap(pixelOf(boards, boards->weeklyTab)); // the board already shown: nothing
    EXPECT_EQ(gFlow.requests.size(), 2u);
    // An empty board says so.
    EXPECT_STREQ(boards->emptyTile->textModel->getText(), "no results yet");
    EXPECT_EQ(legendAlphas(), (std::vector<float>{0.0f, 0.0f}));
    const QImage empty = screenshot("leaderboards_empty.png");
    EXPECT_GT(countPixels(empty, boards, boards->emptyTile,
                          [](const QColor &c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }),
              20);
    EXPECT_EQ(countPixels(empty, boards, boards->wonLegend,
                          [](const QColor &c) { return c.green() > 150 && c.red() < 80 && c.blue() < 80; }),
              0);
    tap(pixelOf(boards, boards->allTimeTab));
    ASSERT_EQ(boards->currentBoard, 2);
    runFrames(2.0f);
    waitForCamera(boards);

    const LeaderboardBoard &all = boards->boards[2];
    const LeaderboardRow &first = all.entry(0)->row;
    ASSERT_TRUE(first.exists());
    EXPECT_STREQ(all.entry(0)->userID.buffer, "web.100");
    EXPECT_STREQ(first.rank->textModel->getText(), "1st");
    EXPECT_STREQ(all.entry(11)->row.rank->textModel->getText(), "12th");
    // Cut after whole letters, and it says so.
    const std::string firstName = first.name->textModel->getText();
    EXPECT_EQ(firstName.rfind("Player with a v", 0), 0u) << firstName;
    EXPECT_EQ(firstName.substr(firstName.size() - 3), "...") << firstName;
    EXPECT_STREQ(first.score->textModel->getText(), "30/0");
    // Platform icons only for names with a packaged icon.
    for (int i = 0; i < all.count(); ++i)
    {
        const LeaderboardEntry &entry = *all.entry(i);
        const bool known = entry.deviceType == "Windows" || entry.deviceType == "ios" ||
                           entry.deviceType == "android" || entry.deviceType == "linux";
        EXPECT_EQ(entry.row.platform->shouldRender, known) << entry.userID.buffer;
    }
    // A long name is drawn smaller, and cut, so that it stays between the photo and the platform
    // icon.
    EXPECT_LT(first.name->position.x + 0.5f * first.name->getTextWidth(),
              first.platform->position.x - first.platform->collisionBounds.x);
    EXPECT_GT(first.name->position.x - 0.5f * first.name->getTextWidth(),
              first.photo->position.x + first.photo->collisionBounds.x);
    // Rows go down the list by one and a half photo heights.
    const float step = first.photo->position.y - all.entry(1)->row.photo->position.y;
    EXPECT_NEAR(step, 3.0f * first.photo->collisionBounds.y, 0.01f);

    const QImage shot = screenshot("leaderboards_alltime.png");
    const auto white = [](const QColor &c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    // The current tab is drawn fully, the others at half strength over the background.
    EXPECT_GT(countPixels(shot, boards, boards->allTimeTab, white), 20);
    // The first row: rank text, the US flag, the name.
    EXPECT_GT(countPixels(shot, boards, first.rank, white), 10);
    EXPECT_GT(countPixels(shot, boards, first.flag,
                          [](const QColor &c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }),
              20);
    EXPECT_GT(countPixels(shot, boards, first.name, white), 20);
    // France has no flag (not in the table): the tile stays invisible.
    const LeaderboardRow &france = all.entry(3)->row;
    EXPECT_FALSE(all.entry(3)->country.isEmpty());
    EXPECT_EQ(countPixels(shot, boards, france.flag, [](const QColor &c) { return c.red() > 150 && c.green() < 90; }),
              0);

    // The player's own row flashes: its text alpha pulses below full.
    const LeaderboardEntry *self = all.findEntry(LocalPlayer);
    ASSERT_NE(self, nullptr);
    float lowest = 1.0f;
    for (int i = 0; i < 40; ++i)
    {
        runFrames(0.05f);
        lowest = std::min(lowest, self->row.name->textModel->colour ? self->row.name->textModel->colour->alpha : 1.0f);
    }
    EXPECT_LT(lowest, 0.8f);

    // A photo with a profile opens its public page; one without ignores the tap.
    browser->opened.clear();
    tap(pixelOf(boards, first.photo));
    EXPECT_EQ(browser->opened, QStringList{"http://127.0.0.1:9/5550"});
    tap(pixelOf(boards, all.entry(1)->row.photo));
    EXPECT_EQ(browser->opened.size(), 1);

    // Dragging up scrolls the list down with the pointer: a row under it stays under it.
    const QPoint start = pixelOf(boards, 0.0f, all.entry(2)->row.photo->position.y);
    const LeaderboardRow &held = all.entry(2)->row;
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, start);
    runFrames(0.05f);
    for (int i = 1; i <= 8; ++i)
    {
        QTest::mouseMove(gGLView, start + QPoint(0, -15 * i));
        runFrames(0.03f);
    }
    runFrames(0.6f); // held still: no flick
    EXPECT_NEAR(pixelOf(boards, held.photo).y(), start.y() - 120, 6);
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, -120));
    runFrames(0.2f);
    waitForCamera(boards);
    EXPECT_NEAR(pixelOf(boards, held.photo).y(), start.y() - 120, 6);
    EXPECT_FLOAT_EQ(boards->camera->lookAt.x, 0.0f);
    screenshot("leaderboards_scrolled.png");

    // A flick after a long hold still carries the list on past where the pointer let go.
    const float beforeFlick = boards->camera->lookAt.y;
    const QPoint flickStart = start + QPoint(0, -40);
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, flickStart);
    runFrames(0.7f);
    for (int i = 1; i <= 4; ++i)
    {
        QTest::mouseMove(gGLView, flickStart + QPoint(0, 10 * i));
        runFrames(0.02f);
    }
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, flickStart + QPoint(0, 40));
    const float dragged = 40.0f / (boards->camera->viewportHeight * gGLView->height()) * boards->camera->visibleHeight;
    waitForCamera(boards);
    EXPECT_GT(boards->camera->lookAt.y, beforeFlick + 1.5f * dragged);
    EXPECT_LE(boards->camera->lookAt.y, boards->scrollLimitMaxY + 0.01f);

    // The wheel scrolls by notches over the list, within its ends.
    const auto wheel = [](QPoint at, int notches) {
        QWheelEvent event(QPointF(at), QPointF(gGLView->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(gGLView, &event);
        runFrames(0.05f);
    };
    const QPoint middle = pixelOf(boards, 0.0f, boards->camera->lookAt.y);
    const float top = boards->camera->targetLookAt.y;
    wheel(middle, -1);
    const float notch = top - boards->camera->targetLookAt.y;
    EXPECT_GT(notch, 2.0f * first.photo->collisionBounds.y) << "one notch moves more than a row";
    wheel(middle, -1);
    EXPECT_NEAR(top - boards->camera->targetLookAt.y, 2.0f * notch, 0.01f);
    for (int i = 0; i < 40; ++i)
    {
        wheel(middle, -1);
    }
    EXPECT_FLOAT_EQ(boards->camera->targetLookAt.y, boards->scrollLimitMinY);
    waitForCamera(boards);
    screenshot("leaderboards_wheel_end.png");
    // Outside the list's viewport the wheel leaves it alone.
    wheel(QPoint(gGLView->width() / 2, 2), 3);
    EXPECT_FLOAT_EQ(boards->camera->targetLookAt.y, boards->scrollLimitMinY);
    wheel(middle, 3);
    waitForCamera(boards);

    const float scrolledY = boards->camera->lookAt.y;
    const QPoint side = pixelOf(boards, 0.0f, scrolledY);
    QTest::mousePress(gGLView, Qt::LeftButton, Qt::NoModifier, side);
    runFrames(0.05f);
    for (int i = 1; i <= 8; ++i)
    {
        QTest::mouseMove(gGLView, side + QPoint(20 * i, 0));
        runFrames(0.03f);
    }
    QTest::mouseRelease(gGLView, Qt::LeftButton, Qt::NoModifier, side + QPoint(160, 0));
    runFrames(0.3f);
    waitForCamera(boards);
    EXPECT_FLOAT_EQ(boards->camera->lookAt.x, 0.0f);
    EXPECT_NEAR(boards->camera->lookAt.y, scrolledY, 0.5f);

    // The record of a known player appears centred; hiding removes the rows.
    boards->showPlayerRecord(10.0f, "web.101");
    EXPECT_STREQ(boards->recordTile->textModel->getText(), "28 / 1");
    boards->hide();
    runFrames(0.5f);
    EXPECT_FALSE(all.entry(0)->row.exists());
    EXPECT_FALSE(boards->tiles.contains(first.photo));

    // A reply is the whole board as the server sees it: the players it leaves out lose their
    // rows (an opponent added when a match loaded, with the figures from before it, too), and
    // they stay known to the versus splash and the HUD.
    boards->show();
    runFrames(0.5f);
    json_t *reply = json_loads(
        R"([{"userID":"web.100","wins":31,"losses":0},{"userID":"web.new","wins":1,"losses":0}])", 0, nullptr);
    ASSERT_NE(reply, nullptr);
    boards->addEntries(2, reply);
    json_decref(reply);
    boards->show();
    runFrames(0.5f);
    EXPECT_EQ(all.count(), 2);
    EXPECT_STREQ(all.entry(0)->row.score->textModel->getText(), "31/0");
    EXPECT_STREQ(boards->countryCodeOf("web.101"), "SE");
    ASSERT_NE(boards->findEntry(2, LocalPlayer), nullptr);
    EXPECT_EQ(boards->findEntry(2, LocalPlayer)->wins, 25);
    EXPECT_EQ(boards->findEntry(0, "web.101"), nullptr);
    int shownRows = 0;
    for (int i = 0; i < boards->tiles.count(); ++i)
    {
        shownRows += dynamic_cast<TileProfile *>(boards->tiles.get(i)) ? 1 : 0;
    }
    EXPECT_LE(shownRows, 2) << "photo tiles of rows that left the board still take taps";
    boards->hide();
    runFrames(0.5f);
}

// The columns of a row stay apart whatever the window's shape, also when it changes while the
// boards are open: in a tall window the rows grew with the view's height while the columns
// kept to its width, and the flag covered the rank ("1s"), the icon the score.
TEST_F(VersusLeaderboardsWindowTest, RowColumnsStayApartInEveryWindowShape)
{
    SceneLeaderboards *boards = gBoards;
    gSplash->hidePlayers();
    addEntry(1, R"({"userID":"7008032","wins":3,"losses":2,"countryCode":"uk","deviceType":"Windows"})");
    addEntry(1, R"({"userID":"2218473","wins":1,"losses":10,"countryCode":"se","deviceType":"linux"})");
    boards->selectBoard(1);
    const LeaderboardBoard &weekly = boards->boards[1];
    // Opened in each window, then its shape changed while open (the last two).
    const struct
    {
        QSize size;
        bool opens;
    } steps[] = {{QSize(800, 500), true},  {QSize(500, 700), true},  {QSize(900, 800), true},
                 {QSize(1280, 540), true}, {QSize(500, 700), false}, {QSize(800, 600), false}};
    for (const auto &step : steps)
    {
        const QSize size = step.size;
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                     (step.opens ? " opened" : " resized"));
        window->resize(size);
        runFrames(0.5f);
        if (step.opens)
        {
            boards->hide();
            runFrames(0.5f);
            boards->show();
        }
        runFrames(1.5f);
        ASSERT_EQ(gGLView->width(), size.width());
        const float halfView = 0.5f * boards->camera->cameraWidth;
        for (int i = 0; i < weekly.count(); ++i)
        {
            const LeaderboardRow &row = weekly.entry(i)->row;
            ASSERT_TRUE(row.exists());
            const auto left = [](const CCTile3DButton *tile) { return tile->position.x - tile->collisionBounds.x; };
            const auto right = [](const CCTile3DButton *tile) { return tile->position.x + tile->collisionBounds.x; };
            const auto textLeft = [](const CCTile3DButton *tile) {
                return tile->position.x - 0.5f * tile->getTextWidth();
            };
            const auto textRight = [](const CCTile3DButton *tile) {
                return tile->position.x + 0.5f * tile->getTextWidth();
            };
            EXPECT_GT(textLeft(row.rank), -halfView) << "row " << i;
            EXPECT_LT(textRight(row.rank), left(row.flag)) << "rank and flag, row " << i;
            EXPECT_LT(right(row.flag), left(row.photo)) << "flag and photo, row " << i;
            EXPECT_LT(right(row.photo), textLeft(row.name)) << "photo and name, row " << i;
            EXPECT_LT(textRight(row.name), left(row.platform)) << "name and icon, row " << i;
            EXPECT_LT(right(row.platform), textLeft(row.score)) << "icon and score, row " << i;
            EXPECT_LT(textRight(row.score), halfView) << "row " << i;
            if (i > 0)
            {
                const LeaderboardRow &above = weekly.entry(i - 1)->row;
                EXPECT_LT(row.photo->position.y + row.photo->collisionBounds.y,
                          above.photo->position.y - above.photo->collisionBounds.y)
                    << "rows apart, row " << i;
            }
        }
        screenshot(
            ("leaderboards_" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png").c_str());
    }
    boards->hide();
    runFrames(0.5f);
}

TEST_F(VersusLeaderboardsWindowTest, OpensOnThePlayersOwnRowWithNoRowCutAtTheBottom)
{
    SceneLeaderboards *boards = gBoards;
    gSplash->hidePlayers();
    for (int i = 0; i < 8; ++i)
    {
        // The player fifth, below the rows a short window shows.
        const std::string id = i == 4 ? LocalPlayer : "web." + std::to_string(300 + i);
        addEntry(0, "{\"userID\":\"" + id + "\",\"wins\":" + std::to_string(40 - i) + ",\"losses\":0}");
    }
    // The flow's top lines take the top of the window, as in the game.
    boards->keepClearAbove(0.13f);
    for (const QSize size : {QSize(800, 500), QSize(1280, 720), QSize(500, 700)})
    {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        runFrames(0.5f);
        boards->hide();
        boards->selectBoard(0);
        boards->show();
        runFrames(1.5f);
        waitForCamera(boards);
        const CCCameraAppUI *camera = boards->camera;
        const float bottom = camera->lookAt.y - camera->halfVisibleHeight;
        const float top = camera->lookAt.y + camera->halfVisibleHeight;
        const LeaderboardBoard &daily = boards->boards[0];
        for (int i = 0; i < daily.count(); ++i)
        {
            const LeaderboardEntry &entry = *daily.entry(i);
            ASSERT_TRUE(entry.row.exists());
            const float photoTop = entry.row.photo->position.y + entry.row.photo->collisionBounds.y;
            const float photoBottom = entry.row.photo->position.y - entry.row.photo->collisionBounds.y;
            if (entry.userID == LocalPlayer)
            {
                EXPECT_GE(photoBottom, bottom) << "the player's own row is out of view";
                EXPECT_LE(photoTop, top) << "the player's own row is out of view";
            }
            // A picture at the bottom edge is wholly in view or wholly out of it.
            EXPECT_FALSE(photoTop > bottom && photoBottom < bottom) << "row " << i << " cut";
        }
        screenshot(
            ("leaderboards_own_row_" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png")
                .c_str());
    }
    boards->hide();
    boards->keepClearAbove(0.1f);
    window->resize(800, 600);
    runFrames(0.5f);
}

#include "VersusLeaderboardsWindowTest.moc"
