#include "JourneyClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRect>
#include <QThread>

namespace
{
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
} // namespace

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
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
    kill();
}

bool JourneyClient::start(const QStringList &environment)
{
    if (!root.isValid() || !QFile::copy(KORVELIN_EXECUTABLE, root.filePath("korvelin")) ||
        !QDir(root.path()).mkdir("cache") ||
        !QFile::link(QStringLiteral(KORVELIN_RUN_DIR "/Resources"), root.filePath("Resources")))
    {
        return false;
    }
    // Windowed, as a player who turned full screen off left it.
    QFile marker(root.filePath("cache/windowed"));
    if (!marker.open(QIODevice::WriteOnly) || marker.write(":)\0", 3) != 3)
    {
        return false;
    }
    marker.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVELIN_FLOW_TRACE", root.filePath("flow.txt"));
    for (const QString &pair : environment)
    {
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(root.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(root.filePath("out.txt"));
    process.start(root.filePath("korvelin"), QStringList());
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
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
    {
        line = line.trimmed();
    }
    return lines;
}

QString JourneyClient::now() const
{
    const QStringList lines = trace();
    return lines.isEmpty() ? QString() : lines.last();
}

::testing::AssertionResult JourneyClient::reaches(const QString &expected, int timeoutMs)
{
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
    QRect rect;
    for (const QString &line : run("xdotool", {"getwindowgeometry", "--shell", windowId}).split('\n'))
    {
        const QString key = line.section('=', 0, 0), value = line.section('=', 1);
        if (key == "X")
            rect.moveLeft(value.toInt());
        else if (key == "Y")
            rect.moveTop(value.toInt());
        else if (key == "WIDTH")
            rect.setWidth(value.toInt());
        else if (key == "HEIGHT")
            rect.setHeight(value.toInt());
    }
    return rect;
}

void JourneyClient::tap(double fx, double fy) const
{
    const QRect rect = geometry();
    tapAt(QPoint(rect.x() + static_cast<int>(fx * rect.width()), rect.y() + static_cast<int>(fy * rect.height())));
}

void JourneyClient::tapAt(QPoint point) const
{
    const QRect rect = geometry();
    // From a corner first, so the window sees the pointer arrive at the point.
    run("xdotool", {"mousemove", QString::number(rect.x() + 2), QString::number(rect.y() + 2)});
    run("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()), "mousedown", "1", "sleep",
                    "0.12", "mouseup", "1"});
}

void JourneyClient::press(const QString &key)
{
    run("xdotool", {"windowactivate", "--sync", windowId});
    run("xdotool", {"windowfocus", "--sync", windowId});
    run("xdotool", {"key", "--clearmodifiers", key});
}

QImage JourneyClient::picture(const QString &saveAs) const
{
    const QRect rect = geometry();
    const QString file = saveAs.isEmpty() ? root.filePath("picture.png")
                                          : journeyPictureFolder() + "/" + saveAs + ".png";
    run("import", {"-window", "root", "-crop",
                   QString("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y()), file});
    return QImage(file);
}

QPoint JourneyClient::findColour(const QImage &image, const std::function<bool(QRgb)> &match, QRectF part, int minimum,
                                const std::function<bool(int, int)> &where)
{
    long long sumX = 0, sumY = 0;
    int count = 0;
    for (int y = static_cast<int>(part.top() * image.height()); y < static_cast<int>(part.bottom() * image.height()); y += 2)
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
    QImage last = picture();
    waitFor(
        [&] {
            QImage next = picture();
            const bool same = next == last;
            last = next;
            return same;
        },
        4000);
    return picture(saveAs);
}
