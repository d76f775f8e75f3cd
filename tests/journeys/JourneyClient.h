#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Waits for the condition while keeping this process's Qt events running; true when it held.
bool waitFor(const std::function<bool()> &condition, int timeoutMs);

// One korvelin program as a player runs it: a copy in its own application root (next to the
// packaged resources, with its own cache), or the installed game named by
// KORVELIN_JOURNEY_PROGRAM with a home folder of its own; windowed, reached only through its window with
// xdotool. The game reports its state and status line to a trace file, one "<state> <status>"
// line per change; that file is how a test reads the status line.
class JourneyClient
{
public:
    explicit JourneyClient(QString name);
    ~JourneyClient();
    JourneyClient(const JourneyClient &) = delete;
    JourneyClient &operator=(const JourneyClient &) = delete;

    // Starts the program with the given extra environment (NAME=value) and waits for its window.
    bool start(const QStringList &environment = {});
    // Places the window's top left corner at the given screen point, so that several clients
    // on one screen never cover each other.
    void placeAt(int x, int y);
    void resize(int width, int height);
    bool isRunning() const { return process.state() != QProcess::NotRunning; }
    void kill();

    QStringList trace() const;
    // The latest "<state> <status>" line.
    QString now() const;
    // The characters picked with the arrows since start, in order.
    QStringList characters() const;
    // Waits until the latest line equals the expected one (or, with a trailing '*', starts with
    // what comes before it).
    ::testing::AssertionResult reaches(const QString &expected, int timeoutMs = 30000);
    // Every line seen since start.
    bool hasSeen(const QString &line) const { return trace().contains(line); }

    QString title() const;
    QRect geometry() const;
    // A held mouse press at a point given as fractions of the window.
    void tap(double fx, double fy) const;
    void tapAt(QPoint screenPoint) const;
    void press(const QString &key);
    // Types the text, key by key, into whatever has the keyboard focus in the window.
    void type(const QString &text);

    // The window as the screen shows it; saved under the test's picture folder when named.
    QImage picture(const QString &saveAs = QString()) const;
    // The picture once two taken half a second apart agree (animations over), or the last one
    // after a few seconds.
    QImage settledPicture(const QString &saveAs = QString()) const;
    // The centre of the pixels of an image that satisfy the predicate (and lie where the filter
    // allows), searched in the given part of it (fractions), in image coordinates; a null point
    // when fewer than minimum pixels match.
    static QPoint findColour(const QImage &image, const std::function<bool(QRgb)> &match, QRectF part, int minimum = 12,
                             const std::function<bool(int, int)> &where = nullptr);

    const QString name;
    QString windowId;

private:
    bool startInstalled(const QString &program, QProcessEnvironment &env);
    static bool writeWindowedMarker(const QString &path);
    bool launch(const QString &program, const QProcessEnvironment &env);

    QTemporaryDir root;
    QProcess process;
};

// The folder that keeps the pictures named by picture() (KORVELIN_JOURNEY_PICTURES, or a
// temporary folder for the run).
QString journeyPictureFolder();
