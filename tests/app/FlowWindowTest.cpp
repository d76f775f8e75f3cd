// The game a player plays, driven through its real window: the korvelin program (a copy in a
// temporary directory, next to the game's packaged resources) against the stand-in services,
// with real mouse and key events from xdotool on the test's X display. The flow reports its
// state and status line to the file named by KORVELIN_FLOW_TRACE; pictures are read back from
// the screen at the places the menu layout puts things.
#include "../platform/XServerConnection.h"
#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/ServicesProcess.h"
#include "../services/PageClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointF>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Waits for the condition while keeping Qt (and any page client's web view) running.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return OnlineTestKit::processEventsUntil(condition, timeoutMs);
}

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// One korvelin process with its own application root, windowed.
class Game
{
public:
    bool start(const QString &name)
    {
        if (!root.isValid() || !QFile::copy(KORVELIN_EXECUTABLE, root.filePath("korvelin")) ||
            !QDir(root.path()).mkdir("cache") ||
            !QFile::link(QStringLiteral(KORVELIN_RUN_DIR "/Resources"), root.filePath("Resources")) ||
            // The web views' module, which the program loads from its own folder.
            !QFile::link(QStringLiteral(KORVELIN_RUN_DIR "/libkorvelin_web.so"), root.filePath("libkorvelin_web.so")))
        {
            return false;
        }
        QFile marker(root.filePath("cache/windowed"));
        if (!marker.open(QIODevice::WriteOnly) || marker.write(":)\0", 3) != 3)
        {
            return false;
        }
        marker.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KORVELIN_FLOW_TRACE", tracePath());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(root.filePath("korvelin"), QStringList());
        if (!process.waitForStarted(10000))
        {
            return false;
        }
        waitUntil(
            [&] {
                window = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(process.processId()),
                                         "--name", "^Korvelin"})
                             .section('\n', 0, 0);
                return !window.isEmpty();
            },
            20000);
        this->name = name;
        return !window.isEmpty();
    }

    ~Game()
    {
        if (process.state() != QProcess::NotRunning)
        {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString tracePath() const { return root.filePath("flow.txt"); }

    QStringList trace() const
    {
        QFile file(tracePath());
        if (!file.open(QIODevice::ReadOnly))
        {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The flow's latest "<state> <status line>" (a picked character's line is not a state).
    QString now() const
    {
        const QStringList lines = trace();
        for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        {
            if (!line->startsWith("character "))
            {
                return line->trimmed();
            }
        }
        return QString();
    }

    ::testing::AssertionResult reaches(const QString &expected, int timeoutMs = 20000)
    {
        if (waitUntil([&] { return now() == expected; }, timeoutMs))
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << name.toStdString() << " shows \"" << now().toStdString() << "\", expected \""
               << expected.toStdString() << "\"; trace: " << trace().join(" | ").toStdString();
    }

    Rect geometry() const
    {
        Rect rect;
        for (const QString &line : run("xdotool", {"getwindowgeometry", "--shell", window}).split('\n'))
        {
            const QStringList pair = line.split('=');
            if (pair.size() != 2)
                continue;
            if (pair[0] == "X")
                rect.x = pair[1].toInt();
            else if (pair[0] == "Y")
                rect.y = pair[1].toInt();
            else if (pair[0] == "WIDTH")
                rect.width = pair[1].toInt();
            else if (pair[0] == "HEIGHT")
                rect.height = pair[1].toInt();
        }
        return rect;
    }

    void moveTo(int x, int y)
    {
        run("xdotool", {"windowmove", "--sync", window, QString::number(x), QString::number(y)});
    }

    // A tap at a point given as fractions of the window, held long enough to span frames.
    void tap(float fx, float fy)
    {
        const Rect rect = geometry();
        const QString x = QString::number(rect.x + static_cast<int>(fx * rect.width));
        const QString y = QString::number(rect.y + static_cast<int>(fy * rect.height));
        // From elsewhere, so the window sees the pointer arrive.
        run("xdotool", {"mousemove", QString::number(rect.x + 2), QString::number(rect.y + 2)});
        run("xdotool", {"mousemove", x, y, "mousedown", "1", "sleep", "0.15", "mouseup", "1"});
    }

    // Presses at (fx, fy0), moves to fy1 over a few steps and takes a picture while still held.
    QImage pictureWhileDragging(float fx, float fy0, float fy1)
    {
        const Rect rect = geometry();
        const QString x = QString::number(rect.x + static_cast<int>(fx * rect.width));
        const auto y = [&](float f) { return QString::number(rect.y + static_cast<int>(f * rect.height)); };
        run("xdotool", {"mousemove", x, y(fy0), "mousedown", "1", "sleep", "0.1"});
        for (int i = 1; i <= 6; ++i)
        {
            run("xdotool", {"mousemove", x, y(fy0 + (fy1 - fy0) * i / 6.0f), "sleep", "0.05"});
        }
        QThread::msleep(300);
        const QImage held = picture();
        run("xdotool", {"mouseup", "1"});
        return held;
    }

    void press(const QString &key)
    {
        run("xdotool", {"windowfocus", "--sync", window});
        run("xdotool", {"key", "--clearmodifiers", key});
    }

    // A key held down (keyDown) until keyUp, as a player holds a walk key.
    void keyDown(const QString &key)
    {
        run("xdotool", {"windowfocus", "--sync", window});
        run("xdotool", {"keydown", key});
    }
    void keyUp(const QString &key) { run("xdotool", {"keyup", key}); }

    // The window's pixels as the screen shows them.
    QImage picture() const
    {
        const Rect rect = geometry();
        const QString file = root.filePath("shot.png");
        run("import", {"-window", "root", "-crop",
                       QString("%1x%2+%3+%4").arg(rect.width).arg(rect.height).arg(rect.x).arg(rect.y), file});
        return QImage(file);
    }

    QTemporaryDir root;
    QProcess process;
    QString window;
    QString name;
};

// Share of warm pixels (skin, red cloth) in a part of the picture given in fractions: the tank
// is olive and grey, the soldiers are not.
double warmShare(const QImage &image, float x0, float y0, float x1, float y1)
{
    int warm = 0, total = 0;
    for (int y = static_cast<int>(y0 * image.height()); y < static_cast<int>(y1 * image.height()); y += 2)
    {
        for (int x = static_cast<int>(x0 * image.width()); x < static_cast<int>(x1 * image.width()); x += 2)
        {
            const QColor colour = image.pixelColor(x, y);
            warm += colour.red() > colour.green() + 40 && colour.red() > colour.blue() + 40 ? 1 : 0;
            ++total;
        }
    }
    return total ? static_cast<double>(warm) / total : 0.0;
}

// One series of the services' own metrics (GET /metrics, answered on loopback), such as
// korvelin_events_received_total{event="gotoLocation"}; 0 while it has not been counted.
double servicesCounter(const QString &series)
{
    const QString text = run("curl", {"-s", OnlineTestKit::services()->baseURL() + "/metrics"});
    for (const QString &line : text.split('\n'))
    {
        if (line.startsWith(series + ' '))
        {
            return line.mid(series.size() + 1).toDouble();
        }
    }
    return 0.0;
}

// A location text "x,y,z" as the services send it.
QPointF groundOf(const QString &location)
{
    const QStringList parts = location.split(',');
    return parts.size() == 3 ? QPointF(parts[0].toDouble(), parts[2].toDouble()) : QPointF(qQNaN(), qQNaN());
}

// Where the menu layout puts its buttons, as fractions of the window.
constexpr float duelX = 0.234f, duelY = 0.825f;
constexpr float practiceX = 0.898f, practiceY = 0.365f;
constexpr float rightArrowX = 0.75f, arrowY = 0.5f;
constexpr float matchBackX = 0.96f, matchBackY = 0.055f;

class FlowWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
        {
            GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under xvfb-run)";
        }
        REQUIRE_SERVICES();
        ASSERT_TRUE(connection.isOpen());
    }

    // Started, tapped past the idle screen and logged in.
    void openMenu(Game &game, const QString &name)
    {
        ASSERT_TRUE(game.start(name)) << "no window for " << name.toStdString();
        ASSERT_TRUE(game.reaches("0 tap to start"));
        // The first frames may still be on their way: tap until the idle screen answers.
        for (int attempt = 0; attempt < 10 && !game.now().startsWith("1 "); ++attempt)
        {
            game.tap(0.5f, 0.4f);
            waitUntil([&] { return game.now().startsWith("1 "); }, 2000);
        }
        ASSERT_TRUE(game.reaches("1 select game mode", 30000));
    }

    // From the menu into a duel against the page, which plays the other side by script as a
    // second game would; returns the game's player id and where the services placed it.
    void startDuel(Game &game, PageClient &page, QString &gameLoginID, QString &gameStart)
    {
        game.tap(duelX, duelY);
        ASSERT_TRUE(game.reaches("2 waiting for opponent"));
        ASSERT_TRUE(page.load(OnlineTestKit::services()->baseURL() + "/app.html"));
        ASSERT_TRUE(page.logIn());
        page.run("VozedevAvirez.registerPlayer( \"soldier\", \"1vs1\" );");
        const QJsonObject load = page.waitForGameUpdate("loadGame");
        ASSERT_FALSE(load.isEmpty());
        for (const QJsonValue &player : load.value("players").toArray())
        {
            const QString id = player.toObject().value("userID").toString();
            if (id != page.loginID())
                gameLoginID = id;
        }
        ASSERT_FALSE(gameLoginID.isEmpty());
        page.run(QString("VozedevAvirez.enteredGame( \"%1\" );").arg(load.value("loadGame").toString()));

        // The game loads the match and plays the introduction once both players are in.
        ASSERT_TRUE(game.reaches("4 loading"));
        const QJsonObject added = page.waitForGameUpdate(
            "addPlayer", [&](const QJsonObject &d) { return d.value("addPlayer").toString() == gameLoginID; });
        ASSERT_FALSE(added.isEmpty()) << "the game did not enter its arena";
        gameStart = added.value("location").toString();
        ASSERT_TRUE(game.reaches("4", 15000));
    }

    XServerConnection connection;
};

// Pixels of the status line's light letters in the picture's bottom rows, under the line.
int letterPixelsAtTheBottomEdge(const QImage &image)
{
    int letters = 0;
    for (int y = image.height() - 3; y < image.height(); ++y)
    {
        for (int x = static_cast<int>(0.02f * image.width()); x < static_cast<int>(0.78f * image.width()); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            const int low = std::min({c.red(), c.green(), c.blue()});
            letters += low > 170 && std::max({c.red(), c.green(), c.blue()}) - low < 30 ? 1 : 0;
        }
    }
    return letters;
}

TEST_F(FlowWindowTest, MenuQueueCharacterAndPractice)
{
    Game game;
    openMenu(game, "game");
    ASSERT_FALSE(HasFatalFailure());
    // "select game mode" keeps its descender clear of the window's bottom edge.
    waitUntil([] { return false; }, 1500); // the line has faded in
    EXPECT_EQ(letterPixelsAtTheBottomEdge(game.picture()), 0);

    game.tap(duelX, duelY);
    ASSERT_TRUE(game.reaches("2 waiting for opponent"));
    game.tap(duelX, duelY);
    ASSERT_TRUE(game.reaches("1 select game mode")) << "pressing 1vs1 again leaves the queue";

    // The player view shows the tank; one arrow on, it shows a soldier.
    const double tankWarmth = warmShare(game.picture(), 0.1f, 0.15f, 0.7f, 0.75f);
    game.tap(rightArrowX, arrowY);
    EXPECT_TRUE(waitUntil([&] { return game.trace().contains("character miniche"); }, 5000))
        << "the arrow was not taken";
    EXPECT_TRUE(
        waitUntil([&] { return warmShare(game.picture(), 0.1f, 0.15f, 0.7f, 0.75f) > tankWarmth + 0.02; }, 10000))
        << "the character did not change (warm share " << tankWarmth << ")";

    game.tap(practiceX, practiceY);
    ASSERT_TRUE(game.reaches("4 loading"));
    // Both fighters stand: the practice clears the line.
    ASSERT_TRUE(game.reaches("4"));
    game.tap(matchBackX, matchBackY);
    ASSERT_TRUE(game.reaches("1 select game mode")) << "the back button did not leave the match";

    // The Back key steps back to the idle screen; Escape still quits.
    game.press("BackSpace");
    ASSERT_TRUE(game.reaches("0 tap to start"));
    game.press("Escape");
    ASSERT_TRUE(game.process.waitForFinished(15000));
    EXPECT_EQ(game.process.exitCode(), 0);
}

TEST_F(FlowWindowTest, ADuelFromTheQueueToTheResults)
{
    Game game;
    openMenu(game, "game");
    ASSERT_FALSE(HasFatalFailure());
    PageClient page;
    QString gameLoginID, gameStart;
    startDuel(game, page, gameLoginID, gameStart);
    ASSERT_FALSE(HasFatalFailure());

    // The opponent reports being hit until it is out: the game wins, shows its ending, and
    // reaches the results.
    for (int hit = 0; hit < 50; ++hit)
    {
        page.run(
            QString("socket.emit( 'BSRegisterAttackDamage', \"%1\", \"%2\", 1 );").arg(page.loginID(), gameLoginID));
        page.poll();
    }
    const QJsonObject lost = page.waitForGameUpdate("GameWon");
    EXPECT_EQ(lost.value("GameWon").toString(), "false");
    ASSERT_TRUE(game.reaches("6", 20000));

    // The services write results beside the match, just after telling the players.
    QString results;
    QJsonArray rows;
    for (int attempt = 0; attempt < 50 && rows.size() < 2; ++attempt)
    {
        if (attempt > 0)
        {
            QThread::msleep(200);
        }
        results = OnlineTestKit::services()->queryDatabase("SELECT user_id, won, mode FROM results ORDER BY won DESC");
        rows = QJsonDocument::fromJson(results.toUtf8()).array();
    }
    ASSERT_EQ(rows.size(), 2) << results.toStdString();
    EXPECT_EQ(rows[0].toObject().value("user_id").toString(), gameLoginID);
    EXPECT_EQ(rows[0].toObject().value("won").toInt(), 1);
    EXPECT_EQ(rows[1].toObject().value("user_id").toString(), page.loginID());
    EXPECT_EQ(rows[1].toObject().value("mode").toString(), "1vs1");

    // A drag over the results moves the list, never the score and online lines above it: the
    // lines stay where they are and no row slides over them, also in a wide window whose
    // lines reach further down.
    for (const QSize size : {QSize(640, 400), QSize(1280, 540)})
    {
        run("xdotool",
            {"windowsize", "--sync", game.window, QString::number(size.width()), QString::number(size.height())});
        QThread::msleep(1500);
        const QImage before = game.picture();
        const QImage held = game.pictureWhileDragging(0.5f, 0.8f, 0.2f);
        ASSERT_EQ(held.size(), before.size());
        // The lines: the bright rows from the top down to the first gap of a few empty rows.
        const auto brightIn = [&](int y) {
            int count = 0;
            for (int x = 0; x < before.width() * 3 / 4; ++x)
                count += before.pixelColor(x, y).lightness() > 220 ? 1 : 0;
            return count;
        };
        int linesBottom = 0;
        for (int y = 0; y < before.height() / 5 && y - linesBottom < 12; ++y)
        {
            if (brightIn(y) >= 3)
                linesBottom = y;
        }
        int bright = 0, changed = 0;
        for (int y = 0; y <= linesBottom; ++y)
        {
            for (int x = 0; x < before.width() * 3 / 4; ++x)
            {
                bright += before.pixelColor(x, y).lightness() > 220 ? 1 : 0;
                const QColor a = before.pixelColor(x, y), b = held.pixelColor(x, y);
                changed += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) > 60 ? 1 : 0;
            }
        }
        EXPECT_GT(bright, 50) << "no score line at the top of " << size.width() << "x" << size.height();
        EXPECT_LT(changed, before.width() / 4)
            << "the top lines changed while dragging at " << size.width() << "x" << size.height();
        QThread::msleep(1500);
    }

    // The back button of the results leads to the menu.
    game.press("BackSpace");
    EXPECT_TRUE(game.reaches("1 select game mode"));
}
// A walk key held in a real duel reaches the services as a few location orders a second, one
// more soon after the direction changes and one at the release; the services take every one
// (their own counters of received and accepted events, their per-address refusals, and the
// orders they relay to the other player), and their target for the player moved the held way.
TEST_F(FlowWindowTest, AHeldWalkKeyReachesTheServicesAsBoundedOrders)
{
    Game game;
    openMenu(game, "game");
    ASSERT_FALSE(HasFatalFailure());
    PageClient page;
    QString gameLoginID, gameStart;
    startDuel(game, page, gameLoginID, gameStart);
    ASSERT_FALSE(HasFatalFailure());
    const QPointF start = groundOf(gameStart);
    ASSERT_FALSE(qIsNaN(start.x())) << gameStart.toStdString();

    const QString received = QStringLiteral("korvelin_events_received_total{event=\"gotoLocation\"}");
    const QString accepted = QStringLiteral("korvelin_events_accepted_total{event=\"gotoLocation\"}");
    const QString refused = QStringLiteral("korvelin_refusals_total{reason=\"events_per_address\"}");
    const double received0 = servicesCounter(received);
    const double accepted0 = servicesCounter(accepted);
    const double refused0 = servicesCounter(refused);
    const auto orders = [&] { return servicesCounter(received) - received0; };

    // The orders the services pass on to the other player, as the page hears them.
    QList<QPointF> relayed;
    int cursor = page.mark();
    const auto hear = [&] {
        page.poll();
        page.waitFor(
            [&](const QJsonObject &update) {
                const QJsonObject data = update.value("data").toObject();
                if (update.value("id").toString() == "DedaduzGameUpdate" &&
                    data.value("gotoLocation").toString() == gameLoginID)
                    relayed.append(groundOf(data.value("location").toString()));
                return false;
            },
            cursor, -1);
        cursor = page.mark();
    };
    const auto listenFor = [&](int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
        {
            hear();
            waitUntil([] { return false; }, 50); // the page's socket runs in Qt's events
        }
    };

    // Away from the middle, where the other player stands, towards the nearer side wall; then
    // up as well.
    const bool towardsLeft = start.x() < 0.0;
    const QString sideKey = towardsLeft ? "a" : "d";
    game.keyDown(sideKey);
    ASSERT_TRUE(waitUntil([&] { return orders() >= 1.0; }, 10000)) << "no location order reached the services";
    const double first = orders();
    listenFor(3000);
    const double held = orders() - first;
    EXPECT_GE(held, 6.0) << "a held key is sent again while the player walks";
    EXPECT_LE(held, 12.0) << "no more than four orders a second";

    const int beforeTurn = relayed.size();
    const double beforeTurnOrders = orders();
    game.keyDown("w");
    listenFor(600);
    const double turned = orders() - beforeTurnOrders;
    EXPECT_GE(turned, 1.0) << "the new direction was not sent";
    EXPECT_LE(turned, 3.0);
    ASSERT_GT(relayed.size(), beforeTurn);
    EXPECT_LT(relayed.last().y(), start.y() - 0.05) << "the order after the turn does not lead up";

    const QPointF lastWalkTarget = relayed.last();
    const double beforeStop = orders();
    game.keyUp("w");
    game.keyUp(sideKey);
    listenFor(700);
    const double stopped = orders();
    EXPECT_GE(stopped - beforeStop, 1.0) << "the release was not sent";
    EXPECT_LE(stopped - beforeStop, 2.0);
    listenFor(1500);
    EXPECT_EQ(orders(), stopped) << "orders went on while the player stood";

    std::printf("walk orders at the services: %.0f in 3 s held, %.0f in 0.6 s after the turn, %.0f at the release\n",
                held, turned, stopped - beforeStop);

    // Every order passed the services' limits and their walk rule.
    EXPECT_EQ(servicesCounter(accepted) - accepted0, orders());
    EXPECT_EQ(servicesCounter(refused), refused0);
    EXPECT_EQ(relayed.size(), static_cast<int>(orders())) << "the services dropped walk orders";

    // The last order is where the player stopped: short of the last walk target, and moved the
    // held way from the start.
    ASSERT_FALSE(relayed.isEmpty());
    const QPointF end = relayed.last();
    const auto distance = [](const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    EXPECT_LT(distance(start, end), distance(start, lastWalkTarget));
    EXPECT_GT(towardsLeft ? start.x() - end.x() : end.x() - start.x(), 0.2)
        << "from " << start.x() << "," << start.y() << " to " << end.x() << "," << end.y();
    EXPECT_LT(end.y(), start.y());
}

} // namespace
