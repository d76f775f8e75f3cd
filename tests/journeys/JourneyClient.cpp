#include "JourneyClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QThread>

// Last: its macros would collide with the headers above.
#include <X11/Xlib.h>

namespace
{
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that fails to start gives an empty string, and one still running after ten seconds
    // gives what it has printed so far; the QProcess destructor then ends it.
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Where a window is comes from the X server directly, and its pixels from this program's own
// connection to the screen: a program started for each look takes seconds on a loaded machine,
// and a fight looks many times.
Display *xDisplay()
{
    // Opened on first use and shared by all later looks. It is null when no X server can be
    // reached, which geometry() checks.
    static Display *const display = [] {
        // A window that closed between two looks is an error from the server, not a reason to end
        // the test program (the default handler exits).
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        return XOpenDisplay(nullptr);
    }();
    return display;
}
} // namespace

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so it is tried at least once even with a timeout
    // of 0. A slow condition can overrun the limit, because the time is looked at only between
    // tries.
    while (!condition())
    {
        if (timer.elapsed() > timeoutMs)
        {
            return false;
        }
        if (QCoreApplication::instance())
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QThread::msleep(40);
    }
    return true;
}

QString journeyPictureFolder()
{
    // Static, so the folder lasts until the test program exits and is removed then.
    static QTemporaryDir fallback;
    const QString folder = qEnvironmentVariable("KORVELIN_JOURNEY_PICTURES");
    if (folder.isEmpty())
    {
        return fallback.path();
    }
    QDir().mkpath(folder);
    return folder;
}

JourneyClient::JourneyClient(QString name) : name(std::move(name))
{
}

JourneyClient::~JourneyClient()
{
    // The game has to be gone before the members are destroyed, as root then deletes the folder it
    // runs in.
    kill();
}

// KORVELIN_JOURNEY_PROGRAM names an installed game to play instead of a copy of the build's:
// it is started as it is, with a home folder of its own for what it writes.
bool JourneyClient::startInstalled(const QString &program, QProcessEnvironment &env)
{
    const QString home = root.filePath("home");
    const QString cache = home + "/.cache/korvelin";
    if (!root.isValid() || !QDir().mkpath(cache))
    {
        return false;
    }
    env.insert("HOME", home);
    env.remove("XDG_CACHE_HOME");
    env.remove("XDG_DATA_HOME");
    return writeWindowedMarker(cache + "/windowed") && launch(program, env);
}

bool JourneyClient::writeWindowedMarker(const QString &path)
{
    // Windowed, as a player who turned full screen off left it.
    QFile marker(path);
    return marker.open(QIODevice::WriteOnly) && marker.write(":)\0", 3) == 3;
}

bool JourneyClient::start(const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVELIN_FLOW_TRACE", root.filePath("flow.txt"));
    for (const QString &pair : environment)
    {
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    }
    const QString installed = qEnvironmentVariable("KORVELIN_JOURNEY_PROGRAM");
    if (!installed.isEmpty())
    {
        return startInstalled(installed, env);
    }
    if (!root.isValid() || !QFile::copy(KORVELIN_EXECUTABLE, root.filePath("korvelin")) ||
        !QDir(root.path()).mkdir("cache") ||
        !QFile::link(QStringLiteral(KORVELIN_RUN_DIR "/Resources"), root.filePath("Resources")))
    {
        return false;
    }
    // The modules the program loads from its own folder (the web views).
    const QDir runDirectory(QStringLiteral(KORVELIN_RUN_DIR));
    for (const QString &module : runDirectory.entryList({"*.so"}, QDir::Files))
    {
        if (!QFile::link(runDirectory.filePath(module), root.filePath(module)))
        {
            return false;
        }
    }
    return writeWindowedMarker(root.filePath("cache/windowed")) && launch(root.filePath("korvelin"), env);
}

bool JourneyClient::launch(const QString &program, const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(root.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(root.filePath("out.txt"));
    process.start(program, QStringList());
    if (!process.waitForStarted(10000))
    {
        return false;
    }
    waitFor(
        [&] {
            // Top level only: the view and the hidden page are windows of their own below it.
            windowId = run("xdotool", {"search", "--maxdepth", "1", "--onlyvisible", "--pid",
                                       QString::number(process.processId())})
                           .section('\n', 0, 0);
            return !windowId.isEmpty() || !isRunning();
        },
        30000);
    return !windowId.isEmpty();
}

void JourneyClient::placeAt(int x, int y)
{
    run("xdotool", {"windowmove", "--sync", windowId, QString::number(x), QString::number(y)});
    waitFor([&] { return geometry().topLeft() == QPoint(x, y); }, 5000);
}

void JourneyClient::resize(int width, int height)
{
    run("xdotool", {"windowsize", "--sync", windowId, QString::number(width), QString::number(height)});
}

void JourneyClient::kill()
{
    if (isRunning())
    {
        process.kill();
        process.waitForFinished(5000);
    }
}

QStringList JourneyClient::trace() const
{
    QFile file(root.filePath("flow.txt"));
    if (!file.open(QIODevice::ReadOnly))
    {
        // Until the game has written its first line there may be no file; callers then see an
        // empty trace, not an error.
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
    {
        // A state with an empty status, "4 ", becomes "4", which is what reaches("4") compares
        // with.
        line = line.trimmed();
    }
    return lines;
}

QString JourneyClient::now() const
{
    const QStringList lines = trace();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
    {
        // Character picks share the file with the status lines and are skipped, so a pick does not
        // hide the current status.
        if (!line->startsWith("character "))
        {
            return *line;
        }
    }
    return QString();
}

QStringList JourneyClient::characters() const
{
    QStringList picked;
    for (const QString &line : trace())
    {
        if (line.startsWith("character "))
        {
            // Cuts off the 10 letters of "character ": "character miniche" gives "miniche".
            picked.append(line.mid(10));
        }
    }
    return picked;
}

::testing::AssertionResult JourneyClient::reaches(const QString &expected, int timeoutMs)
{
    // "6*" accepts any line that begins with "6", while "4" accepts only the bare state and not "4
    // loading".
    const bool prefix = expected.endsWith('*');
    const QString wanted = prefix ? expected.chopped(1) : expected;
    if (waitFor([&] { return prefix ? now().startsWith(wanted) : now() == wanted; }, timeoutMs))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name.toStdString() << " shows \"" << now().toStdString() << "\", not \""
                                         << expected.toStdString() << "\" (" << (isRunning() ? "running" : "gone")
                                         << "); trace: " << trace().join(" | ").toStdString();
}

QString JourneyClient::title() const
{
    return run("xdotool", {"getwindowname", windowId});
}

QRect JourneyClient::geometry() const
{
    Display *display = xDisplay();
    bool valid = false;
    const Window window = windowId.toULong(&valid);
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent window, which may be a window
    // manager's frame, so the window's origin is translated to root coordinates instead. An empty
    // or non-decimal windowId, or a window that has closed, gives a null rectangle.
    if (!display || !valid || !XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
    {
        return QRect();
    }
    return QRect(x, y, attributes.width, attributes.height);
}

void JourneyClient::tap(double fx, double fy) const
{
    const QRect rect = geometry();
    // In an 800 by 600 window at (100, 50), the fractions 0.5 and 0.4 give the screen point (500,
    // 290).
    tapAt(QPoint(rect.x() + static_cast<int>(fx * rect.width()), rect.y() + static_cast<int>(fy * rect.height())));
}

void JourneyClient::tapAt(QPoint point) const
{
    const QRect rect = geometry();
    // From a corner first, so the window sees the pointer arrive at the point.
    run("xdotool",
        {"mousemove", QString::number(rect.x() + 2), QString::number(rect.y() + 2), "sleep", "0.05", "mousemove",
         QString::number(point.x()), QString::number(point.y()), "mousedown", "1", "sleep", "0.12", "mouseup", "1"});
}

void JourneyClient::press(const QString &key)
{
    // Activation needs a window manager's support, while windowfocus sets the input focus
    // directly, so the key can arrive without a window manager too.
    run("xdotool", {"windowactivate", "--sync", windowId});
    run("xdotool", {"windowfocus", "--sync", windowId});
    run("xdotool", {"key", "--clearmodifiers", key});
}

void JourneyClient::type(const QString &text)
{
    run("xdotool", {"windowfocus", "--sync", windowId});
    run("xdotool", {"type", "--clearmodifiers", "--delay", "40", text});
}

QImage JourneyClient::picture(const QString &saveAs) const
{
    const QRect rect = geometry();
    QScreen *screen = QGuiApplication::primaryScreen();
    // A closed window has an empty geometry and gives a null image, which is not saved.
    if (!screen || rect.isEmpty())
    {
        return QImage();
    }
    // The whole screen's pixels where the window is, as the player sees them.
    const QImage image = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    if (!saveAs.isEmpty())
    {
        image.save(journeyPictureFolder() + "/" + saveAs + ".png");
    }
    return image;
}

QPoint JourneyClient::findColour(const QImage &image, const std::function<bool(QRgb)> &match, QRectF part, int minimum,
                                 const std::function<bool(int, int)> &where)
{
    long long sumX = 0, sumY = 0;
    int count = 0;
    for (int y = static_cast<int>(part.top() * image.height()); y < static_cast<int>(part.bottom() * image.height());
         y += 2)
    {
        for (int x = static_cast<int>(part.left() * image.width()); x < static_cast<int>(part.right() * image.width());
             x += 2)
        {
            if (match(image.pixel(x, y)) && (!where || where(x, y)))
            {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count < minimum)
    {
        return QPoint();
    }
    return QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
}

QImage JourneyClient::settledPicture(const QString &saveAs) const
{
    // Pictures half a second apart: a loaded machine may draw a frame only now and then, so two
    // looks in a row can agree while an animation is still under way.
    QImage last = picture();
    QElapsedTimer sinceLast;
    sinceLast.start();
    waitFor(
        [&] {
            // Returning false here lets waitFor() keep handling events until the half second is
            // over.
            if (sinceLast.elapsed() < 500)
            {
                return false;
            }
            QImage next = picture();
            sinceLast.restart();
            const bool same = next == last;
            last = next;
            return same;
        },
        6000);
    // Taken anew, so it also serves when the time ran out; only this last picture is saved, not
    // those compared.
    return picture(saveAs);
}
