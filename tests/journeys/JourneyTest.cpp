// The game as players meet it: korvelin programs started as a player starts them, against the
// stand-in services, driven only through their windows (mouse and keys from xdotool), observed
// through the screen, the window title, the status line's trace and the services' records.
// Set KORVELIN_JOURNEY_PICTURES to keep the pictures of the key moments.
#include "JourneyClient.h"

#include "../platform/XServerConnection.h"
#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/ServicesProcess.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Where the menu layout puts its buttons, as fractions of the window.
constexpr double kDuelX = 0.234, kBattleRoyaleX = 0.5625, kModeY = 0.825;
constexpr double kPanelX = 0.898, kPracticeY = 0.365, kLeaderboardsY = 0.475;
constexpr double kLeftArrowX = 0.047, kRightArrowX = 0.75, kArrowY = 0.5;
constexpr double kBackX = 0.96, kBackY = 0.055;

// The arena between the score lines and the HUD.
const QRectF kArena(0.0, 0.17, 1.0, 0.6);

// Share of warm pixels (skin, red cloth) in a part of the picture: the soldier has them, the
// olive and grey tank does not.
double warmShare(const QImage &image, const QRectF &part)
{
    int warm = 0, total = 0;
    for (int y = static_cast<int>(part.top() * image.height()); y < static_cast<int>(part.bottom() * image.height()); y += 2)
    {
        for (int x = static_cast<int>(part.left() * image.width()); x < static_cast<int>(part.right() * image.width());
             x += 2)
        {
            const QColor colour = image.pixelColor(x, y);
            warm += colour.red() > colour.green() + 40 && colour.red() > colour.blue() + 40 ? 1 : 0;
            ++total;
        }
    }
    return total ? static_cast<double>(warm) / total : 0.0;
}

// Share of near-white pixels (text) in a part of the picture.
double whiteShare(const QImage &image, const QRectF &part)
{
    int white = 0, total = 0;
    for (int y = static_cast<int>(part.top() * image.height()); y < static_cast<int>(part.bottom() * image.height()); y += 2)
    {
        for (int x = static_cast<int>(part.left() * image.width()); x < static_cast<int>(part.right() * image.width());
             x += 2)
        {
            const QRgb pixel = image.pixel(x, y);
            white += qRed(pixel) > 215 && qGreen(pixel) > 215 && qBlue(pixel) > 215 ? 1 : 0;
            ++total;
        }
    }
    return total ? static_cast<double>(white) / total : 0.0;
}

// Share of pixels that are not black: the parts of a window that something was drawn on.
double litShare(const QImage &image)
{
    int lit = 0, total = 0;
    for (int y = 0; y < image.height(); y += 4)
    {
        for (int x = 0; x < image.width(); x += 4)
        {
            lit += qGray(image.pixel(x, y)) > 24 ? 1 : 0;
            ++total;
        }
    }
    return total ? static_cast<double>(lit) / total : 0.0;
}

// The ring under an enemy is red or orange, the player's own is blue. The arena's edge stripes
// are yellow, which is not red enough.
bool enemyRing(QRgb pixel)
{
    return qRed(pixel) > 180 && qRed(pixel) - qGreen(pixel) > 60 && qBlue(pixel) < 100;
}
bool ownRing(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) > 90 && qGreen(pixel) < 200;
}

QJsonArray rows(const QString &sql)
{
    return QJsonDocument::fromJson(OnlineTestKit::services()->queryDatabase(sql).toUtf8()).array();
}

class Journey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
        {
            GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under xvfb-run)";
        }
        REQUIRE_SERVICES();
        ASSERT_TRUE(display.isOpen());
    }

    // Started with its window at the given screen point, past the idle screen, logged in.
    void openMenu(JourneyClient &client, QPoint place, const QString &picturePrefix = QString())
    {
        ASSERT_TRUE(client.start()) << "no window for " << client.name.toStdString();
        client.placeAt(place.x(), place.y());
        ASSERT_TRUE(client.reaches("0 tap to start"));
        if (!picturePrefix.isEmpty())
        {
            client.picture(picturePrefix + "-idle");
        }
        // The first frames may still be on their way: tap until the idle screen answers.
        for (int attempt = 0; attempt < 10 && !client.now().startsWith("1 "); ++attempt)
        {
            client.tap(0.5, 0.4);
            waitFor([&] { return client.now().startsWith("1 "); }, 2000);
        }
        ASSERT_TRUE(client.reaches("1 select game mode", 30000));
    }

    // One step on the client's screen, where the enemy stands in a red ring and the player in a
    // blue one. Shooting taps the enemy when it is in sight; closing in taps the floor short of
    // it (a player with a target keeps it, so the one who closes in is the one who does not
    // shoot). Without the enemy in sight, the player walks across the middle of the screen,
    // where the camera, which leans towards the enemy, shows the way to it.
    static void fightStep(const JourneyClient &client, bool shoot)
    {
        const QImage image = client.picture();
        const QRect rect = client.geometry();
        const QPoint own = JourneyClient::findColour(image, ownRing, kArena);
        // Leaves out what is near the player's own ring: a red headband, its own bullets.
        const double keepAway = 0.08 * image.width();
        const QPoint enemy = JourneyClient::findColour(image, enemyRing, kArena, 12, [&](int x, int y) {
            return own.isNull() || std::hypot(x - own.x(), y - own.y()) > keepAway;
        });
        if (!enemy.isNull() && (shoot || own.isNull()))
        {
            if (shoot)
            {
                client.tapAt(rect.topLeft() + enemy);
            }
            return;
        }
        if (!enemy.isNull())
        {
            const QPoint gap = enemy - own;
            // Halfway, well beside the straight line, where an obstacle between the two often
            // stands; step by step this curls in on the enemy.
            if (std::hypot(gap.x(), gap.y()) > 0.12 * image.width())
            {
                client.tapAt(rect.topLeft() + own + gap * 0.5 + QPoint(-gap.y(), gap.x()) * 0.45);
            }
            return;
        }
        const QPoint middle(image.width() / 2, static_cast<int>(image.height() * kArena.center().y()));
        QPoint step = own.isNull() ? middle : middle + (middle - own);
        step.setX(std::clamp(step.x(), image.width() / 10, image.width() * 9 / 10));
        step.setY(std::clamp(step.y(), static_cast<int>(image.height() * kArena.top()) + 10,
                             static_cast<int>(image.height() * kArena.bottom()) - 10));
        client.tapAt(rect.topLeft() + step);
    }

    // The shooter fights and the target (if any) closes in until the shooter leaves its match or
    // the time is up.
    static void fightUntilOver(const JourneyClient &shooter, const JourneyClient *target, int timeoutMs)
    {
        waitFor(
            [&] {
                if (!shooter.now().startsWith("4"))
                {
                    return true;
                }
                fightStep(shooter, true);
                if (target && target->now().startsWith("4"))
                {
                    fightStep(*target, false);
                }
                return false;
            },
            timeoutMs);
    }

    XServerConnection display;
};

TEST_F(Journey, PracticeFromTheIdleScreenToAWinAndBack)
{
    JourneyClient player("player");
    openMenu(player, QPoint(0, 0), "practice-1");
    ASSERT_FALSE(HasFatalFailure());
    player.settledPicture("practice-2-menu");

    player.tap(kPanelX, kPracticeY);
    ASSERT_TRUE(player.reaches("4 loading"));
    ASSERT_TRUE(player.reaches("4", 20000)) << "the fighters did not arrive";
    player.picture("practice-3-arena");

    // A player may resize the window mid-match: the arena fills the new size and plays on.
    player.resize(560, 350);
    ASSERT_TRUE(waitFor([&] { return player.picture().size() == QSize(560, 350); }, 10000));
    EXPECT_TRUE(waitFor([&] { return litShare(player.picture()) > 0.6; }, 10000)) << "the resized window stays dark";
    player.picture("practice-4-resized");

    // The player cannot lose a practice match: tapping the opponent ends it as won.
    fightUntilOver(player, nullptr, 150000);
    ASSERT_TRUE(player.reaches("6*", 1000)) << "the match did not end in the results";
    player.settledPicture("practice-5-results");

    player.tap(kBackX, kBackY);
    EXPECT_TRUE(player.reaches("1 select game mode"));
}

TEST_F(Journey, ADuelBetweenTwoGamesWithAChangedCharacterEndsOnBothLeaderboards)
{
    const int lastResult = rows("SELECT COALESCE(MAX(id), 0) AS id FROM results").at(0).toObject().value("id").toInt();
    JourneyClient left("left"), right("right");
    openMenu(left, QPoint(0, 0));
    ASSERT_FALSE(HasFatalFailure());
    openMenu(right, QPoint(left.geometry().right() + 1, 0)); // side by side
    ASSERT_FALSE(HasFatalFailure());

    // The right player takes the soldier for the next match.
    const QRectF playerView(0.1, 0.15, 0.6, 0.6);
    const double tankWarmth = warmShare(right.picture(), playerView);
    // The menu may still be sliding in: an arrow tap that found nothing is tapped again.
    bool switched = false;
    for (int attempt = 0; attempt < 3 && !switched; ++attempt)
    {
        right.tap(kRightArrowX, kArrowY);
        switched = waitFor([&] { return warmShare(right.picture(), playerView) > tankWarmth + 0.02; }, 5000);
    }
    ASSERT_TRUE(switched) << "the player view still shows the tank";
    right.settledPicture("duel-1-right-soldier");

    right.tap(kDuelX, kModeY);
    ASSERT_TRUE(right.reaches("2 waiting for opponent"));
    left.tap(kDuelX, kModeY);
    ASSERT_TRUE(left.reaches("4*", 30000));
    ASSERT_TRUE(right.reaches("4*", 30000));

    // The introduction's versus panels show the soldier to both players.
    double leftSawSoldier = 0.0;
    waitFor(
        [&] {
            leftSawSoldier = std::max(leftSawSoldier, warmShare(left.picture(), QRectF(0.0, 0.0, 1.0, 0.8)));
            return leftSawSoldier > 0.03 || left.now().startsWith("6");
        },
        20000);
    EXPECT_GT(leftSawSoldier, 0.03) << "the left player never saw the soldier";
    left.picture("duel-2-left-versus");
    right.picture("duel-2-right-versus");

    // The left player shoots the right one until the services declare the result.
    fightUntilOver(left, &right, 120000);
    right.picture("duel-3-right-end");
    ASSERT_TRUE(left.reaches("6*", 1000));
    ASSERT_TRUE(right.reaches("6*", 30000));
    // Both boards list the two players (rows of white text under the tabs).
    const QRectF boardRows(0.05, 0.47, 0.9, 0.2);
    EXPECT_GT(whiteShare(left.settledPicture("duel-4-left-results"), boardRows), 0.01);
    EXPECT_GT(whiteShare(right.settledPicture("duel-4-right-results"), boardRows), 0.01);

    const QJsonArray results = rows(
        QString("SELECT user_id, won, mode, character_type FROM results WHERE id > %1 ORDER BY won DESC").arg(lastResult));
    ASSERT_EQ(results.size(), 2) << QJsonDocument(results).toJson().toStdString();
    EXPECT_EQ(results[0].toObject().value("character_type").toString(), "tank");
    EXPECT_EQ(results[0].toObject().value("won").toInt(), 1);
    // Either of the soldiers' side, whichever the arrow led to: not the default tank.
    const QString chosen = results[1].toObject().value("character_type").toString();
    EXPECT_TRUE(chosen == "soldier" || chosen == "miniche") << chosen.toStdString();
    EXPECT_EQ(results[1].toObject().value("won").toInt(), 0);
    EXPECT_EQ(results[1].toObject().value("mode").toString(), "1vs1");

    left.tap(kBackX, kBackY);
    right.tap(kBackX, kBackY);
    EXPECT_TRUE(left.reaches("1 select game mode"));
    EXPECT_TRUE(right.reaches("1 select game mode"));
}

TEST_F(Journey, ServicesRestartedMidMatchAreRejoinedWithTheSamePlayers)
{
    ServicesProcess *services = OnlineTestKit::services();
    JourneyClient left("left"), right("right");
    openMenu(left, QPoint(0, 0));
    ASSERT_FALSE(HasFatalFailure());
    openMenu(right, QPoint(left.geometry().right() + 1, 0)); // side by side
    ASSERT_FALSE(HasFatalFailure());
    left.tap(kDuelX, kModeY);
    ASSERT_TRUE(left.reaches("2 waiting for opponent"));
    right.tap(kDuelX, kModeY);
    ASSERT_TRUE(left.reaches("4", 30000));
    ASSERT_TRUE(right.reaches("4", 30000));
    const QString players = services->queryDatabase("SELECT user_id FROM players ORDER BY user_id");
    const QString results = services->queryDatabase("SELECT id FROM results ORDER BY id");
    ASSERT_FALSE(players.isEmpty());

    services->stop();
    // Both say what is going on instead of playing on against no one.
    EXPECT_TRUE(left.reaches("4 connecting", 30000));
    EXPECT_TRUE(right.reaches("4 connecting", 30000));
    left.picture("restart-1-left-connecting");

    ASSERT_TRUE(services->restart()) << services->error().toStdString();
    // Back by themselves: the broken match is dropped and the idle screen returns.
    EXPECT_TRUE(left.reaches("0 tap to start", 60000));
    EXPECT_TRUE(right.reaches("0 tap to start", 60000));
    left.tap(0.5, 0.4);
    right.tap(0.5, 0.4);
    ASSERT_TRUE(left.reaches("1 select game mode", 30000));
    ASSERT_TRUE(right.reaches("1 select game mode", 30000));
    left.settledPicture("restart-2-left-menu-again");
    EXPECT_EQ(services->queryDatabase("SELECT user_id FROM players ORDER BY user_id"), players)
        << "a player came back as someone new";
    // Every earlier result is still there. (Stopping the services ends the open duel as if its
    // players had left one after the other, which adds one more.)
    const QJsonArray before = QJsonDocument::fromJson(results.toUtf8()).array();
    const QJsonArray after = rows("SELECT id FROM results ORDER BY id");
    ASSERT_GE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(after[i], before[i]);
    }

    left.tap(kDuelX, kModeY);
    ASSERT_TRUE(left.reaches("2 waiting for opponent"));
    right.tap(kDuelX, kModeY);
    EXPECT_TRUE(left.reaches("4*", 30000));
    EXPECT_TRUE(right.reaches("4*", 30000));
}

TEST_F(Journey, GameStartedWhileTheServicesAreDownSaysSoAndJoinsThemLater)
{
    ServicesProcess *services = OnlineTestKit::services();
    services->stop();
    JourneyClient player("player");
    ASSERT_TRUE(player.start());
    player.placeAt(0, 0);
    ASSERT_TRUE(player.reaches("0 tap to start"));
    for (int attempt = 0; attempt < 10 && !player.now().startsWith("1 "); ++attempt)
    {
        player.tap(0.5, 0.4);
        waitFor([&] { return player.now().startsWith("1 "); }, 2000);
    }
    // The menu opens and says it is connecting; practice needs no services.
    ASSERT_TRUE(player.reaches("1 connecting"));
    waitFor([] { return false; }, 7000);
    EXPECT_EQ(player.now(), "1 connecting") << "it claimed to be connected with no services running";
    player.settledPicture("down-1-connecting");

    ASSERT_TRUE(services->restart()) << services->error().toStdString();
    // The lobby is asked again every few seconds: no player action is needed.
    EXPECT_TRUE(player.reaches("1 select game mode", 30000));
    player.settledPicture("down-2-connected");
}
} // namespace
