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
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QSize>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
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
        return ::testing::AssertionFailure() << name.toStdString() << " shows \"" << now().toStdString()
                                             << "\", expected \"" << expected.toStdString() << "\"; trace: "
                                             << trace().join(" | ").toStdString();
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

    void moveTo(int x, int y) { run("xdotool", {"windowmove", "--sync", window, QString::number(x), QString::number(y)}); }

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

    XServerConnection connection;
};

TEST_F(FlowWindowTest, MenuQueueCharacterAndPractice)
{
    Game game;
    openMenu(game, "game");
    ASSERT_FALSE(HasFatalFailure());

    game.tap(duelX, duelY);
    ASSERT_TRUE(game.reaches("2 waiting for opponent"));
    game.tap(duelX, duelY);
    ASSERT_TRUE(game.reaches("1 select game mode")) << "pressing 1vs1 again leaves the queue";

    // The player view shows the tank; one arrow on, it shows a soldier.
    const double tankWarmth = warmShare(game.picture(), 0.1f, 0.15f, 0.7f, 0.75f);
    game.tap(rightArrowX, arrowY);
    EXPECT_TRUE(waitUntil([&] { return game.trace().contains("character miniche"); }, 5000)) << "the arrow was not taken";
    EXPECT_TRUE(waitUntil([&] { return warmShare(game.picture(), 0.1f, 0.15f, 0.7f, 0.75f) > tankWarmth + 0.02; },
                          10000))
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
    game.tap(duelX, duelY);
    ASSERT_TRUE(game.reaches("2 waiting for opponent"));

    // The opponent: the server page driven by script, as a second game would drive it.
    PageClient page;
    ASSERT_TRUE(page.load(OnlineTestKit::services()->baseURL() + "/app.html"));
    ASSERT_TRUE(page.logIn());
    page.run("VozedevAvirez.registerPlayer( \"soldier\", \"1vs1\" );");
    const QJsonObject load = page.waitForGameUpdate("loadGame");
    ASSERT_FALSE(load.isEmpty());
    QString gameLoginID;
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
    ASSERT_FALSE(page.waitForGameUpdate("addPlayer", [&](const QJsonObject &d) {
                         return d.value("addPlayer").toString() == gameLoginID;
                     }).isEmpty())
        << "the game did not enter its arena";
    ASSERT_TRUE(game.reaches("4", 15000));

    // The opponent reports being hit until it is out: the game wins, shows its ending, and
    // reaches the results.
    for (int hit = 0; hit < 50; ++hit)
    {
        page.run(QString("socket.emit( 'BSRegisterAttackDamage', \"%1\", \"%2\", 1 );").arg(page.loginID(), gameLoginID));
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
        run("xdotool", {"windowsize", "--sync", game.window, QString::number(size.width()),
                        QString::number(size.height())});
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
        EXPECT_LT(changed, before.width() / 4) << "the top lines changed while dragging at " << size.width() << "x"
                                                << size.height();
        QThread::msleep(1500);
    }

    // The back button of the results leads to the menu.
    game.press("BackSpace");
    EXPECT_TRUE(game.reaches("1 select game mode"));
}
} // namespace
