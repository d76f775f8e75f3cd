// The game as players meet it: korvelin programs started as a player starts them, against the
// stand-in services, driven only through their windows (mouse and keys from xdotool), observed
// through the screen, the window title, the status line's trace and the services' records.
// Set KORVELIN_JOURNEY_PICTURES to keep the pictures of the key moments.
#include "JourneyClient.h"
#include "JourneyFight.h"

#include "../platform/XServerConnection.h"
#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/ServicesProcess.h"

#include <QColor>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
using namespace JourneyLayout;

// Share of the pixels in a part of the picture (fractions) that satisfy the predicate.
double share(const QImage &image, const QRectF &part, const std::function<bool(QRgb)> &match)
{
    int matching = 0, total = 0;
    for (int y = static_cast<int>(part.top() * image.height()); y < static_cast<int>(part.bottom() * image.height());
         y += 2)
    {
        for (int x = static_cast<int>(part.left() * image.width()); x < static_cast<int>(part.right() * image.width());
             x += 2)
        {
            matching += match(image.pixel(x, y)) ? 1 : 0;
            ++total;
        }
    }
    return total ? static_cast<double>(matching) / total : 0.0;
}

// Share of warm pixels (skin, red cloth) in a part of the picture: the soldier has them, the
// olive and grey tank does not.
double warmShare(const QImage &image, const QRectF &part)
{
    return share(image, part,
                 [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 40 && qRed(pixel) > qBlue(pixel) + 40; });
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 215 && qGreen(pixel) > 215 && qBlue(pixel) > 215;
}

// Share of near-white pixels (text) in a part of the picture.
double whiteShare(const QImage &image, const QRectF &part)
{
    return share(image, part, isWhite);
}

// Share of the pixels close to the colour in a part of the picture.
double colourShare(const QImage &image, const QColor &colour, const QRectF &part)
{
    return share(image, part, [&](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red()) < 36 && std::abs(qGreen(pixel) - colour.green()) < 36 &&
               std::abs(qBlue(pixel) - colour.blue()) < 36;
    });
}

// How wide the white text in a band of the picture is, as a fraction of the picture's width:
// from its first column with white pixels to its last.
double textWidth(const QImage &image, const QRectF &band)
{
    int first = image.width(), last = -1;
    for (int y = static_cast<int>(band.top() * image.height()); y < static_cast<int>(band.bottom() * image.height());
         ++y)
    {
        for (int x = static_cast<int>(band.left() * image.width()); x < static_cast<int>(band.right() * image.width());
             ++x)
        {
            if (isWhite(image.pixel(x, y)))
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return last < first ? 0.0 : static_cast<double>(last - first + 1) / image.width();
}

// The mean grey level of the picture, from 0 to 255.
double brightness(const QImage &image)
{
    long long sum = 0, count = 0;
    for (int y = 0; y < image.height(); y += 4)
    {
        for (int x = 0; x < image.width(); x += 4)
        {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    return count ? static_cast<double>(sum) / count : 0.0;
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

// The HUD's banners: "you win" on blue, "you lose" on a purplish dark red, also while they fade
// out over the sand. (The rings under the players have these colours too, but are thin; the
// explosions are orange, with much less blue than green.)
bool winBanner(QRgb pixel)
{
    return qBlue(pixel) > 110 && qBlue(pixel) > qRed(pixel) + 30 && qBlue(pixel) > qGreen(pixel) + 10;
}
bool loseBanner(QRgb pixel)
{
    return qRed(pixel) > 100 && qRed(pixel) < 200 && qRed(pixel) > qGreen(pixel) + 60 &&
           qRed(pixel) > qBlue(pixel) + 50 && qBlue(pixel) > qGreen(pixel) - 25;
}
// Where the banner shows, in the middle of the screen.
const QRectF kBanner(0.32, 0.42, 0.36, 0.16);

// The Facebook button of the profile overlay: with the menu dimmed behind the overlay, nothing
// else is this blue.
bool facebookBlue(QRgb pixel)
{
    return qBlue(pixel) > 120 && qBlue(pixel) - qRed(pixel) > 60 && qBlue(pixel) - qGreen(pixel) > 45;
}

// The services' profile picture for an id: a pattern in one colour on a light grey ground.
struct ProfilePicture
{
    QColor colour;
    double patternShare = 0.0; // of the picture
};

bool lightGrey(QRgb pixel)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return low > 222 && high - low < 14;
}

// The picture the services hand out for the id, as the game downloads it.
ProfilePicture profilePicture(const QString &facebookID)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(
        QUrl(OnlineTestKit::services()->baseURL() + "/backend/facebook.php?profilethumb=" + facebookID))));
    waitFor([&] { return reply->isFinished(); }, 10000);
    const QImage image = QImage::fromData(reply->readAll());
    long long red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            if (!lightGrey(pixel))
            {
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
                ++count;
            }
        }
    }
    ProfilePicture picture;
    if (count > 0)
    {
        picture.colour = QColor(red / count, green / count, blue / count);
        picture.patternShare = static_cast<double>(count) / (image.width() * image.height());
    }
    else if (!image.isNull())
    {
        picture.colour = QColor(240, 240, 240);
    }
    return picture;
}

// Whether a part of the screen inside a profile tile shows the picture: mostly its light ground,
// which none of the placeholder faces has, and its pattern in about the share it has.
bool showsPicture(const QImage &image, const ProfilePicture &picture, const QRectF &part)
{
    return share(image, part, lightGrey) > 0.25 &&
           colourShare(image, picture.colour, part) >= 0.3 * picture.patternShare;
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
        // A loaded machine may take its time to load the game server's page and log in.
        ASSERT_TRUE(client.reaches("1 select game mode", 60000));
    }

    // The shooter fights and the target (if any) closes in until the shooter leaves its match,
    // done() holds or the time is up. Every picture the two take on the way goes to seen().
    static void fightUntil(const JourneyClient &shooter, const JourneyClient *target, const std::function<bool()> &done,
                           int timeoutMs,
                           const std::function<void(const JourneyClient &, const QImage &)> &seen = nullptr)
    {
        waitFor(
            [&] {
                if (!shooter.now().startsWith("4") || done())
                {
                    return true;
                }
                const QImage shooterView = fightStep(shooter, true);
                if (seen)
                {
                    seen(shooter, shooterView);
                }
                if (target && target->now().startsWith("4"))
                {
                    const QImage targetView = fightStep(*target, false);
                    if (seen)
                    {
                        seen(*target, targetView);
                    }
                }
                return false;
            },
            timeoutMs);
    }
    static void fightUntilOver(const JourneyClient &shooter, const JourneyClient *target, int timeoutMs)
    {
        fightUntil(
            shooter, target, [] { return false; }, timeoutMs);
    }

    // Taps until the flow takes the tap (its trace gains a line), a few times at most: a tap on a
    // menu still fading in is dropped, but tapping again after one was taken would undo it
    // (a second tap on a mode button leaves the line).
    static ::testing::AssertionResult tapTaken(const JourneyClient &client, double fx, double fy)
    {
        const int before = client.trace().size();
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            client.tap(fx, fy);
            if (waitFor([&] { return client.trace().size() > before; }, 6000))
            {
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << client.name.toStdString() << " did not take the tap at " << fx << ","
                                             << fy << "; it shows \"" << client.now().toStdString() << "\"";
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
    fightUntilOver(player, nullptr, 200000);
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
    const double tankWarmth = warmShare(right.settledPicture(), playerView);
    // The menu may still be sliding in: an arrow tap that the flow did not take is tapped again
    // (only then, since every tap that is taken steps on through the characters).
    for (int attempt = 0; attempt < 5 && right.characters().isEmpty(); ++attempt)
    {
        right.tap(kRightArrowX, kArrowY);
        waitFor([&] { return !right.characters().isEmpty(); }, 3000);
    }
    ASSERT_EQ(right.characters(), QStringList{"miniche"}) << "one arrow tap steps from the tank to a soldier";
    // The soldier's model may still be on its way from the model server.
    ASSERT_TRUE(waitFor([&] { return warmShare(right.picture(), playerView) > tankWarmth + 0.02; }, 20000))
        << "the player view still shows the tank";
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

    // The left player shoots the right one, which walks in on it, until the services declare the
    // result.
    fightUntilOver(left, &right, 120000);
    right.picture("duel-3-right-end");
    ASSERT_TRUE(left.reaches("6*", 1000));
    ASSERT_TRUE(right.reaches("6*", 30000));
    // Both boards list the two players (rows of white text under the tabs).
    const QRectF boardRows(0.05, 0.47, 0.9, 0.2);
    EXPECT_GT(whiteShare(left.settledPicture("duel-4-left-results"), boardRows), 0.01);
    EXPECT_GT(whiteShare(right.settledPicture("duel-4-right-results"), boardRows), 0.01);

    // The services write results beside the match, just after telling the players.
    QJsonArray results;
    waitFor(
        [&] {
            results = rows(
                QString("SELECT user_id, won, mode, character_type FROM results WHERE id > %1 ORDER BY won DESC")
                    .arg(lastResult));
            return results.size() >= 2;
        },
        15000);
    ASSERT_EQ(results.size(), 2) << QJsonDocument(results).toJson().toStdString();
    // One won and one lost (either side can: a walk tap beside the tank may be taken as a shot);
    // the right player's row has a character of the soldiers' side, whichever the arrow led to.
    EXPECT_EQ(results[0].toObject().value("won").toInt(), 1);
    EXPECT_EQ(results[1].toObject().value("won").toInt(), 0);
    QStringList types;
    for (const QJsonValue &row : results)
    {
        types << row.toObject().value("character_type").toString();
        EXPECT_EQ(row.toObject().value("mode").toString(), "1vs1");
    }
    EXPECT_TRUE(types.contains("tank")) << types.join(",").toStdString();
    EXPECT_TRUE(types.contains("soldier") || types.contains("miniche")) << types.join(",").toStdString();

    left.tap(kBackX, kBackY);
    right.tap(kBackX, kBackY);
    EXPECT_TRUE(left.reaches("1 select game mode"));
    EXPECT_TRUE(right.reaches("1 select game mode"));
}

TEST_F(Journey, ABattleRoyaleOfThreeGoesOnWhenOneLeavesAndEndsWithAWinnerAndALoser)
{
    const int lastResult = rows("SELECT COALESCE(MAX(id), 0) AS id FROM results").at(0).toObject().value("id").toInt();
    const auto newResults = [&] {
        return rows(
            QString("SELECT user_id, match_id, mode, won FROM results WHERE id > %1 ORDER BY id").arg(lastResult));
    };
    // Four windows of half the screen's size fit on it: three players, none covering another.
    JourneyClient shooter("shooter"), target("target"), leaver("leaver");
    openMenu(shooter, QPoint(0, 0));
    ASSERT_FALSE(HasFatalFailure());
    openMenu(target, QPoint(shooter.geometry().right() + 1, 0));
    ASSERT_FALSE(HasFatalFailure());
    openMenu(leaver, QPoint(0, shooter.geometry().bottom() + 1));
    ASSERT_FALSE(HasFatalFailure());

    // The match starts some seconds after the second player joins the line, so the three join
    // one right after the other. The status line shows the line's news as the server sends it.
    for (JourneyClient *client : {&shooter, &target, &leaver})
    {
        ASSERT_TRUE(tapTaken(*client, kBattleRoyaleX, kModeY));
        ASSERT_TRUE(client->reaches("3 *", 5000));
    }
    shooter.picture("royale-0-shooter-line");
    for (JourneyClient *client : {&shooter, &target, &leaver})
    {
        ASSERT_TRUE(client->reaches("4 - 3 -", 90000)) << "the three did not meet in one arena";
    }
    shooter.picture("royale-1-shooter-three");
    // The countdown to the start moved on the first player's status line.
    QStringList countdown = shooter.trace().filter(QRegularExpression("^3 .*starting in \\d+ s$"));
    countdown.removeDuplicates();
    EXPECT_GE(countdown.size(), 3) << countdown.join(" | ").toStdString();

    // The leaver quits as a player does mid-match: with the HUD's back button, which takes the
    // game back to its menu (closing the window instead would look the same to the others).
    ASSERT_TRUE(tapTaken(leaver, kBackX, kBackY));
    EXPECT_TRUE(leaver.reaches("1 select game mode"));
    leaver.settledPicture("royale-2-leaver-menu");
    EXPECT_TRUE(shooter.reaches("4 - 2 -")) << "the other two were not told";
    EXPECT_TRUE(target.reaches("4 - 2 -"));
    QJsonArray results;
    ASSERT_TRUE(waitFor([&] { return (results = newResults()).size() == 1; }, 10000)) << "leaving was not recorded";
    EXPECT_EQ(results[0].toObject().value("won").toInt(), 0) << "leaving a match loses it";

    // The other two fight it out (to a knock-out, or until the time is up and the healthier one
    // wins). A battle royale has no ending screen: the HUD shows a banner for a few seconds, one
    // that wins to one and one that loses to the other, so every picture on the way is looked at.
    struct Banners
    {
        double win = 0.0, lose = 0.0;
    } seen[2];
    const auto lookAtBanners = [&](const JourneyClient &client, const QImage &image) {
        Banners &banners = seen[&client == &shooter ? 0 : 1];
        banners.win = std::max(banners.win, share(image, kBanner, winBanner));
        banners.lose = std::max(banners.lose, share(image, kBanner, loseBanner));
    };
    constexpr double shown = 0.25;
    const auto bothShown = [&] {
        return (seen[0].win > shown && seen[1].lose > shown) || (seen[1].win > shown && seen[0].lose > shown);
    };
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    fightUntil(
        shooter, &target,
        [&] {
            // The records are a slower look (a program of their own): only now and then.
            if (bothShown() || sinceAsked.elapsed() < 10000)
            {
                return bothShown();
            }
            sinceAsked.restart();
            return newResults().size() >= 3;
        },
        240000, lookAtBanners);
    waitFor(
        [&] {
            lookAtBanners(shooter, shooter.picture());
            lookAtBanners(target, target.picture());
            return bothShown();
        },
        6000);
    shooter.picture("royale-3-shooter-end");
    target.picture("royale-3-target-end");
    EXPECT_TRUE(bothShown()) << "banners seen: shooter win " << seen[0].win << " lose " << seen[0].lose
                             << ", target win " << seen[1].win << " lose " << seen[1].lose;
    ASSERT_TRUE(waitFor([&] { return (results = newResults()).size() >= 3; }, 15000))
        << QJsonDocument(results).toJson().toStdString();
    ASSERT_EQ(results.size(), 3) << QJsonDocument(results).toJson().toStdString();

    // One match, three players, one winner among the two who stayed.
    const QJsonObject first = results[0].toObject();
    for (const QJsonValue &row : results)
    {
        EXPECT_EQ(row.toObject().value("mode").toString(), "BattleRoyale");
        EXPECT_EQ(row.toObject().value("match_id"), first.value("match_id"));
    }
    EXPECT_EQ(results[1].toObject().value("won").toInt() + results[2].toObject().value("won").toInt(), 1);
    QStringList players;
    for (const QJsonValue &row : results)
    {
        players.append(row.toObject().value("user_id").toString());
    }
    players.removeDuplicates();
    EXPECT_EQ(players.size(), 3);

    // The arena stays until the player leaves: the back button leads to the results, and from
    // there back to the menu.
    EXPECT_TRUE(shooter.now().startsWith("4") && target.now().startsWith("4"));
    ASSERT_TRUE(tapTaken(shooter, kBackX, kBackY));
    ASSERT_TRUE(tapTaken(target, kBackX, kBackY));
    EXPECT_TRUE(shooter.reaches("6*"));
    EXPECT_TRUE(target.reaches("6*"));
    shooter.settledPicture("royale-4-shooter-results");
    target.settledPicture("royale-4-target-results");
    ASSERT_TRUE(tapTaken(shooter, kBackX, kBackY));
    ASSERT_TRUE(tapTaken(target, kBackX, kBackY));
    EXPECT_TRUE(shooter.reaches("1 select game mode"));
    EXPECT_TRUE(target.reaches("1 select game mode"));
}

TEST_F(Journey, SigningInShowsTheNameAndPictureOnTheMenuInTheMatchAndOnTheRivalsBoard)
{
    JourneyClient player("player"), rival("rival");
    openMenu(player, QPoint(0, 0));
    ASSERT_FALSE(HasFatalFailure());
    openMenu(rival, QPoint(player.geometry().right() + 1, 0)); // side by side
    ASSERT_FALSE(HasFatalFailure());
    const QString gameTitle = player.title();
    const QImage asGuest = player.settledPicture("signin-1-guest");

    // The profile tile opens the overlay, which dims the menu behind it. The tile is tapped again
    // only while no overlay came (a tap on the overlay's backdrop would close it).
    const QRectF overlayButtons(0.2, 0.3, 0.6, 0.7);
    QPoint facebookButton;
    const double menuBrightness = brightness(asGuest);
    const auto overlayShown = [&] {
        const QImage image = player.picture();
        facebookButton = brightness(image) < 0.6 * menuBrightness
                             ? JourneyClient::findColour(image, facebookBlue, overlayButtons, 40)
                             : QPoint();
        return !facebookButton.isNull();
    };
    for (int attempt = 0; attempt < 3 && !overlayShown(); ++attempt)
    {
        player.tap(kPanelX, kProfileY);
        waitFor(overlayShown, 8000);
    }
    ASSERT_FALSE(facebookButton.isNull()) << "no profile overlay";
    // It glides down from above and then only sways a little: its button is tapped once it
    // stays put.
    EXPECT_TRUE(waitFor(
        [&] {
            const QPoint before = facebookButton;
            waitFor([] { return false; }, 300);
            return overlayShown() && (facebookButton - before).manhattanLength() < 6;
        },
        10000));
    player.picture("signin-2-overlay");

    // Its Facebook button opens the sign-in dialog over the game; the window takes the page's title.
    const auto dialogShown = [&] { return player.title().startsWith("Log in"); };
    for (int attempt = 0; attempt < 3 && !dialogShown(); ++attempt)
    {
        if (player.title() != gameTitle || !overlayShown())
        {
            break; // the dialog is on its way
        }
        player.tapAt(player.geometry().topLeft() + facebookButton);
        waitFor([&] { return player.title() != gameTitle; }, 8000);
    }
    ASSERT_TRUE(waitFor(dialogShown, 30000)) << "the window is titled \"" << player.title().toStdString() << "\"";
    player.settledPicture("signin-3-dialog");

    // A new address makes a new account of the stand-in service. The keyboard reaches the form
    // once the page has been clicked; the first field is the e-mail address.
    const QString email = "ada.korvelin.journey@example.org", name = "Ada Korvelin Journey";
    player.tap(0.05, 0.5);
    player.press("Tab");
    player.type(email);
    player.press("Tab");
    player.type("not the real one");
    player.picture("signin-4-filled");
    player.press("Return");
    ASSERT_TRUE(waitFor([&] { return player.title() == gameTitle; }, 60000))
        << "the dialog did not end in a sign-in; the window is titled \"" << player.title().toStdString() << "\"";
    const QJsonArray accounts = rows(QString("SELECT facebook_id, name FROM accounts WHERE email = '%1'").arg(email));
    ASSERT_EQ(accounts.size(), 1);
    const QString facebookID = accounts[0].toObject().value("facebook_id").toString();
    EXPECT_EQ(accounts[0].toObject().value("name").toString(), name);
    const ProfilePicture picture = profilePicture(facebookID);
    ASSERT_TRUE(picture.colour.isValid()) << "no picture from the services";

    // The game tells the services who signed in, under the name the sign-in service knows.
    QJsonArray linked;
    EXPECT_TRUE(waitFor(
        [&] {
            linked = rows("SELECT user_id, facebook_id, facebook_name FROM players WHERE facebook_id IS NOT NULL");
            return !linked.isEmpty();
        },
        30000))
        << "the sign-in was not linked to the player";
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0].toObject().value("facebook_id").toString(), facebookID);
    EXPECT_EQ(linked[0].toObject().value("facebook_name").toString(), name);

    // The overlay closes with a tap on its backdrop; the menu's profile tile then shows the
    // picture and the name.
    player.picture("signin-5-overlay-signed-in");
    for (int attempt = 0; attempt < 3 && overlayShown(); ++attempt)
    {
        player.tap(0.1, 0.15);
        waitFor([&] { return !overlayShown(); }, 8000);
    }
    const QRectF menuTile(0.84, 0.08, 0.12, 0.15);
    EXPECT_FALSE(showsPicture(asGuest, picture, menuTile)) << "a guest's face passes for the picture";
    EXPECT_TRUE(waitFor([&] { return showsPicture(player.picture(), picture, menuTile); }, 30000))
        << "the menu does not show the player's picture";
    // (The name is written in white over the picture's light ground, where a probe cannot tell
    // the one from the other; the services' link above holds the name this tile loaded.)
    player.settledPicture("signin-6-menu");

    // A duel: both HUDs show the signed-in player's picture, and the name where the other row
    // shows a player's number.
    ASSERT_TRUE(tapTaken(player, kDuelX, kModeY));
    ASSERT_TRUE(player.reaches("2 waiting for opponent"));
    ASSERT_TRUE(tapTaken(rival, kDuelX, kModeY));
    ASSERT_TRUE(player.reaches("4*", 30000));
    ASSERT_TRUE(rival.reaches("4*", 30000));
    const QRectF leftTile(0.01, 0.86, 0.08, 0.12), rightTile(0.91, 0.86, 0.08, 0.12);
    EXPECT_TRUE(waitFor(
        [&] {
            return showsPicture(player.picture(), picture, leftTile) &&
                   showsPicture(rival.picture(), picture, rightTile);
        },
        30000))
        << "the HUDs do not show the player's picture";
    EXPECT_FALSE(showsPicture(player.picture(), picture, rightTile)) << "the rival's face passes for the picture";
    // The name's seventeen characters are wider than the thirteen of "Guest " and the seven
    // digits a guest goes by.
    const QRectF leftName(0.1, 0.79, 0.4, 0.05), rightName(0.5, 0.79, 0.4, 0.05);
    double signedInWidth = 0.0, guestWidth = 0.0;
    EXPECT_TRUE(waitFor(
        [&] {
            const QImage playerHUD = player.picture(), rivalHUD = rival.picture();
            signedInWidth = std::min(textWidth(playerHUD, leftName), textWidth(rivalHUD, rightName));
            guestWidth = std::max(textWidth(playerHUD, rightName), textWidth(rivalHUD, leftName));
            return signedInWidth > 1.2 * guestWidth && guestWidth > 0.05;
        },
        20000))
        << "the HUDs' name widths: " << signedInWidth << " for the player, " << guestWidth << " for the guest";
    player.picture("signin-7-player-hud");
    rival.picture("signin-7-rival-hud");

    fightUntilOver(player, &rival, 120000);
    ASSERT_TRUE(player.reaches("6*", 1000));
    ASSERT_TRUE(rival.reaches("6*", 30000));
    // The rival's board: the player's row has the picture where a guest's has a face.
    const auto boardShowsPicture = [&](const QImage &board) {
        // Down the photo column, a look inside every place a row's photo may take.
        for (double top = 0.42; top < 0.75; top += 0.01)
        {
            if (showsPicture(board, picture, QRectF(0.28, top, 0.04, 0.07)))
            {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return boardShowsPicture(rival.picture()); }, 20000))
        << "the rival's board does not show the player's picture";
    rival.settledPicture("signin-8-rival-board");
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
    // Both say what happened and go back to the menu instead of playing on against no one.
    EXPECT_TRUE(left.reaches("1 connection lost: the match was abandoned", 30000));
    EXPECT_TRUE(right.reaches("1 connection lost: the match was abandoned", 30000));
    left.picture("restart-1-left-connection-lost");

    ASSERT_TRUE(services->restart()) << services->error().toStdString();
    // Back by themselves, in the menu.
    ASSERT_TRUE(left.reaches("1 select game mode", 60000));
    ASSERT_TRUE(right.reaches("1 select game mode", 30000));
    left.settledPicture("restart-2-left-menu-again");
    EXPECT_EQ(services->queryDatabase("SELECT user_id FROM players ORDER BY user_id"), players)
        << "a player came back as someone new";
    // Every earlier result is still there, and the duel the stop broke off counts for nobody.
    EXPECT_EQ(services->queryDatabase("SELECT id FROM results ORDER BY id"), results);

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
    // The menu opens and says that no game server answers; practice needs no services.
    ASSERT_TRUE(player.reaches("1 no game server answers, retrying"));
    waitFor([] { return false; }, 7000);
    EXPECT_EQ(player.now(), "1 no game server answers, retrying")
        << "it claimed to be connected with no services running";
    player.settledPicture("down-1-no-server");

    ASSERT_TRUE(services->restart()) << services->error().toStdString();
    // The lobby is asked again every few seconds: no player action is needed.
    EXPECT_TRUE(player.reaches("1 select game mode", 30000));
    player.settledPicture("down-2-connected");
}
} // namespace
