// Starts the real korvelin program on the test's X display (scripts/test.sh runs the tests
// under Xvfb) and drives it with real key presses through xdotool. The program runs from a copy
// in a temporary directory, which is its application root, so the "windowed" marker lands in
// that directory's cache/.
//
// Xvfb has no window manager: windows sit exactly where the program puts them, and a window's
// full-screen state is visible only in the _NET_WM_STATE it was mapped with (later changes are
// requests to a window manager that is not there). The mode at start-up is therefore read from
// that property, and a toggle from the marker it writes or deletes, which follows the window's
// own full-screen state.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include "XServerConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{

struct Geometry
{
    int x = -1, y = -1, width = -1, height = -1;
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
        {
            return true;
        }
        QThread::msleep(50);
    }
    return condition();
}

Geometry windowGeometry(const QString &window)
{
    Geometry geometry;
    for (const QString &line : run("xdotool", {"getwindowgeometry", "--shell", window}).split('\n'))
    {
        const QStringList pair = line.split('=');
        if (pair.size() != 2)
        {
            continue;
        }
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            geometry.x = value;
        else if (pair[0] == "Y")
            geometry.y = value;
        else if (pair[0] == "WIDTH")
            geometry.width = value;
        else if (pair[0] == "HEIGHT")
            geometry.height = value;
    }
    return geometry;
}

class KorvelinShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
        {
            GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under xvfb-run)";
        }
        ASSERT_TRUE(connection.isOpen());
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QFile::copy(KORVELIN_EXECUTABLE, executable()));
        ASSERT_TRUE(QDir(root.path()).mkdir("cache"));

        const QStringList screen = run("xdotool", {"getdisplaygeometry"}).split(' ');
        ASSERT_EQ(screen.size(), 2);
        const int screenWidth = screen[0].toInt();
        const int screenHeight = screen[1].toInt();
        // Half the screen, centred.
        windowed.width = static_cast<int>(screenWidth * 0.5);
        windowed.height = static_cast<int>(screenHeight * 0.5);
        windowed.x = static_cast<int>((screenWidth - screenWidth * 0.5) * 0.5);
        windowed.y = static_cast<int>((screenHeight - screenHeight * 0.5) * 0.5);
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning)
        {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString executable() const { return root.filePath("korvelin"); }
    QString marker() const { return root.filePath("cache/windowed"); }

    // The user's folders of the program, inside the test's folder: what it writes never
    // reaches the real home.
    QString home() const { return root.filePath("home"); }
    QString userCacheMarker() const { return home() + "/.cache/korvelin/windowed"; }

    // Starts the program and returns its main window once it is mapped; its standard output is
    // kept (output()).
    QString start(const QString &homeFolder = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", homeFolder.isNull() ? home() : homeFolder);
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_DATA_HOME");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(executable(), QStringList());
        EXPECT_TRUE(process.waitForStarted(10000));
        QString window;
        waitUntil([&] {
            const QString found = run("xdotool", {"search", "--onlyvisible", "--pid",
                                                  QString::number(process.processId()), "--name", "^Korvelin$"});
            window = found.section('\n', 0, 0);
            return !window.isEmpty();
        });
        return window;
    }

    void press(const QString &window, const QString &keys)
    {
        run("xdotool", {"windowfocus", "--sync", window});
        run("xdotool", {"key", "--clearmodifiers", keys});
    }

    ::testing::AssertionResult hasGeometry(const QString &window, const Geometry &expected)
    {
        Geometry now;
        const bool matched = waitUntil([&] {
            now = windowGeometry(window);
            return now.x == expected.x && now.y == expected.y && now.width == expected.width &&
                   now.height == expected.height;
        });
        if (matched)
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "window at " << now.width << "x" << now.height << "+" << now.x << "+" << now.y << ", expected "
               << expected.width << "x" << expected.height << "+" << expected.x << "+" << expected.y;
    }

    static bool mappedFullScreen(const QString &window)
    {
        return run("xprop", {"-id", window, "_NET_WM_STATE"}).contains("_NET_WM_STATE_FULLSCREEN");
    }

    // Escape must end the program by itself with exit code 0.
    void expectEscapeExitsWithZero(const QString &window)
    {
        press(window, "Escape");
        ASSERT_TRUE(process.waitForFinished(15000)) << "Escape did not end the program";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    XServerConnection connection;
    QTemporaryDir root;
    QProcess process;
    Geometry windowed;
};

TEST_F(KorvelinShell, TitleModeMarkerAndEscapeAcrossStarts)
{
    // First start: no marker, so full screen.
    QString window = start();
    ASSERT_FALSE(window.isEmpty()) << "no window titled Korvelin appeared";
    EXPECT_EQ(run("xdotool", {"getwindowname", window}), "Korvelin");
    EXPECT_TRUE(mappedFullScreen(window)) << "not full screen at the first start";

    // Alt+Return leaves full screen and writes the marker: ":)" with its terminator.
    press(window, "alt+Return");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(marker()); })) << "Alt+Return wrote no marker";
    QFile file(marker());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(":)\0", 3));
    file.close();
    expectEscapeExitsWithZero(window);

    // Second start: the marker restores the windowed mode, half the screen and centred.
    window = start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_FALSE(mappedFullScreen(window)) << "the marker did not restore the windowed mode";
    EXPECT_TRUE(hasGeometry(window, windowed));
    // Alt+Return goes back to full screen and deletes the marker.
    press(window, "alt+Return");
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(marker()); })) << "Alt+Return kept the marker";
    expectEscapeExitsWithZero(window);

    // Third start: full screen again.
    window = start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(mappedFullScreen(window));
    expectEscapeExitsWithZero(window);
}

TEST_F(KorvelinShell, WithoutItsOwnCacheItWritesToTheUsersCacheFolder)
{
    // Nothing may crash when the packaged resources and even cache/ are missing; what it
    // writes then goes to the user's cache folder.
    ASSERT_TRUE(QDir(root.filePath("cache")).removeRecursively());
    const QString window = start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(mappedFullScreen(window));
    press(window, "alt+Return");
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(userCacheMarker()); })) << "no marker in the user's cache folder";
    EXPECT_FALSE(QFile::exists(marker()));
    expectEscapeExitsWithZero(window);
    EXPECT_FALSE(process.readAllStandardOutput().contains("Nothing can be written"));
}

TEST_F(KorvelinShell, WithNowhereToWriteItSaysSoAndPlaysOn)
{
    ASSERT_TRUE(QDir(root.filePath("cache")).removeRecursively());
    // A home that is a plain file: no folder can be made in it.
    QFile plain(root.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString window = start(root.filePath("plain"));
    ASSERT_FALSE(window.isEmpty());
    press(window, "alt+Return");
    QThread::msleep(500); // a few frames
    EXPECT_EQ(process.state(), QProcess::Running);
    expectEscapeExitsWithZero(window);
    EXPECT_TRUE(process.readAllStandardOutput().contains("Nothing can be written")) << "no warning";
}

} // namespace
