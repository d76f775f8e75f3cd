// Starts a practice match directly, for developers: watch the gameplay in a window (or under
// Xvfb, taking a screenshot) without the menus and without a server.
//
//   korvelin_practice [--type tank] [--opponent miniche] [--seed N] [--autoplay] [--debug-paths]
//                     [--once] [--screenshot file.png] [--at seconds] [--quit-after seconds]
//                     [--size 1280x720] [--help] [--version]
#include "PracticeEngine.h"
#include "PracticeOptions.h"

#include "engine/CCEngine.h"
#include "engine/CCSettings.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/SceneGameDeathmatch.h"
#include "platform/ApplicationClass.h"
#include "platform/CCGLView.h"
#include "platform/CCMainWindow.h"

#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Holds the defaults until parse overwrites the ones named on the command line.
PracticeOptions gPracticeOptions;

namespace
{
// Factory handed to CCMainWindow, which decides when the engine is created and supplies its clock.
CCEngine *createPracticeEngine(CCFrameClock *frameClock)
{
    return new PracticeEngine(frameClock);
}

void usage(std::FILE *to)
{
    std::fprintf(to, "usage: korvelin_practice [--type T] [--opponent T] [--seed N] [--autoplay] [--debug-paths]\n"
                     "                         [--once] [--screenshot FILE.png] [--at SECONDS]\n"
                     "                         [--quit-after SECONDS] [--size WxH] [--help] [--version]\n");
}

// Whole text a number of the wanted kind, or a refusal that names the option.
bool refuse(const char *name, const char *value, const char *wanted)
{
    std::fprintf(stderr, "korvelin_practice: %s needs %s, not '%s'\n", name, wanted, value);
    return false;
}

// Leaves out untouched on failure, as do the other two readers.
bool readSeed(const char *name, const char *value, std::uint32_t &out)
{
    char *end = nullptr;
    // strtoull sets errno on overflow but never resets it, so an old ERANGE would otherwise reject
    // a valid seed.
    errno = 0;
    const unsigned long long number = std::strtoull(value, &end, 10);
    // The first character must be a digit because strtoull also accepts leading spaces and signs,
    // and would turn "-1" into a huge number. *end refuses trailing text such as "12a", and the
    // last test catches values that fit 64 bits but not 32, such as 4294967296.
    if (!std::isdigit(static_cast<unsigned char>(*value)) || *end || errno == ERANGE || number > UINT32_MAX)
    {
        return refuse(name, value, "a whole number from 0 to 4294967295");
    }
    out = static_cast<std::uint32_t>(number);
    return true;
}

bool readSeconds(const char *name, const char *value, float &out)
{
    char *end = nullptr;
    const float number = std::strtof(value, &end);
    // strtof also reads "inf" and "nan", and gives infinity for something like "1e99"; isfinite
    // refuses them all. end == value means no number was found, as with an empty text.
    if (end == value || *end || !std::isfinite(number) || number < 0.0f)
    {
        return refuse(name, value, "a number of seconds");
    }
    out = number;
    return true;
}

bool readSize(const char *name, const char *value, int &width, int &height)
{
    char *end = nullptr;
    const long w = std::strtol(value, &end, 10);
    // For "1280x720" the first number stops at the x, and the second is read from the character
    // after it.
    if (end == value || *end != 'x')
    {
        return refuse(name, value, "a size like 1280x720");
    }
    const char *rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    // The range is checked while the values are still long, so the casts below cannot lose
    // anything. A number too big for long comes back as LONG_MAX and fails the same upper limit.
    if (end == rest || *end || w <= 0 || h <= 0 || w > 16384 || h > 16384)
    {
        return refuse(name, value, "a size like 1280x720");
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Play, or the exit code: 0 after --help or --version, 2 for anything it does not take.
int parse(int argc, char **argv, PracticeOptions &options)
{
    // Negative so that it can't be confused with an exit code; main starts the window only for a
    // value below zero.
    constexpr int play = -1;
    for (int i = 1; i < argc; ++i)
    {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0)
        {
            std::printf("korvelin_practice %s (%s)\n", KORVELIN_VERSION, KORVELIN_CLIENT_ID);
            return 0;
        }
        if (std::strcmp(arg, "--autoplay") == 0)
        {
            options.autoplay = true;
            continue;
        }
        if (std::strcmp(arg, "--debug-paths") == 0)
        {
            options.debugPaths = true;
            continue;
        }
        if (std::strcmp(arg, "--once") == 0)
        {
            options.once = true;
            continue;
        }
        // Options that take a value. The check for a missing value is shared, so a new name here
        // also needs its own branch below, or it falls into the last one and is read as a size.
        static const char *const valued[] = {"--type", "--opponent",   "--seed", "--screenshot",
                                             "--at",   "--quit-after", "--size"};
        const char *const *known = std::find_if(std::begin(valued), std::end(valued),
                                                [&](const char *name) { return std::strcmp(arg, name) == 0; });
        if (known == std::end(valued))
        {
            std::fprintf(stderr, "korvelin_practice: unknown option '%s'\n", arg);
            usage(stderr);
            return 2;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "korvelin_practice: %s needs a value\n", arg);
            return 2;
        }
        // Steps past the value so the loop doesn't read it as an option. Whatever follows is
        // taken, even if it starts with dashes. A repeated option overwrites the earlier value.
        const char *value = argv[++i];
        // Stays true for the text options: their values are stored as given, without any check
        // here.
        bool good = true;
        if (std::strcmp(arg, "--type") == 0)
        {
            options.type = value;
        }
        else if (std::strcmp(arg, "--opponent") == 0)
        {
            options.opponent = value;
        }
        else if (std::strcmp(arg, "--seed") == 0)
        {
            good = readSeed(arg, value, options.seed);
        }
        else if (std::strcmp(arg, "--screenshot") == 0)
        {
            options.screenshot = value;
        }
        else if (std::strcmp(arg, "--at") == 0)
        {
            good = readSeconds(arg, value, options.screenshotAt);
        }
        else if (std::strcmp(arg, "--quit-after") == 0)
        {
            good = readSeconds(arg, value, options.quitAfter);
        }
        else
        {
            // Only --size is left, since every other name in the list has a branch above.
            good = readSize(arg, value, options.width, options.height);
        }
        if (!good)
        {
            return 2;
        }
    }
    return play;
}

// The engine's own running time, which the screenshot and quit times are measured against. It
// reads zero while no engine exists.
float engineSeconds()
{
    return gEngine ? gEngine->time.lifetime : 0.0f;
}

void printStatus(float now)
{
    // dynamic_cast gives null both when there is no engine and when it is another kind, so a
    // status asked for too early prints nothing.
    const PracticeEngine *engine = dynamic_cast<PracticeEngine *>(gEngine);
    const SceneGameDeathmatch *arena = engine ? engine->arena : nullptr;
    if (!arena)
    {
        return;
    }
    std::printf("practice: %.1f s, phase %d at %.1f s, health", now, arena->phase, arena->phaseTime);
    for (int i = 0; i < arena->characters.count(); ++i)
    {
        CharacterPlayer *character = arena->characters.get(i);
        // A character without an updater is shown with zero health.
        std::printf(" %s %.0f", character->getType(), character->updater ? character->updater->health : 0.0f);
    }
    std::printf("\n");
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    // Before the application object, which needs a display that --help does not.
    const int answered = parse(argc, argv, gPracticeOptions);
    // Zero counts as answered as well: --help and --version end here with success.
    if (answered >= 0)
    {
        return answered;
    }
    ApplicationClass application(argc, argv);
    CCSettings::current();

    auto *window = new CCMainWindow(createPracticeEngine);
    window->resize(gPracticeOptions.width, gPracticeOptions.height);
    window->show();

    // Screenshot and time limit, checked between frames; a status line every few seconds.
    QTimer watcher;
    // Zero makes the first tick try a status line; after that, one follows at least five engine
    // seconds after the last.
    float nextStatus = 0.0f;
    // Starts as true when no file was named, which switches the screenshot off for the whole run.
    bool shot = gPracticeOptions.screenshot.empty();
    // The captures are references to locals of main; they stay valid because exec below doesn't
    // return until the event loop ends.
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        const float now = engineSeconds();
        if (now >= nextStatus)
        {
            nextStatus = now + 5.0f;
            printStatus(now);
        }
        if (!shot && now >= gPracticeOptions.screenshotAt && gGLView)
        {
            // Set before grabbing, so there is a single attempt: a failed save is reported but not
            // repeated on the next tick.
            shot = true;
            const QImage image = gGLView->grabFrameBuffer();
            const bool saved = image.save(QString::fromStdString(gPracticeOptions.screenshot));
            std::printf("practice: screenshot %s %s\n", gPracticeOptions.screenshot.c_str(),
                        saved ? "saved" : "FAILED");
            std::fflush(stdout);
            // Without a time limit the screenshot ends the run. With --at 3 --quit-after 10, the
            // picture is taken at about 3 seconds and the run goes on to 10.
            if (gPracticeOptions.quitAfter <= 0.0f)
            {
                QApplication::quit();
            }
        }
        if (gPracticeOptions.quitAfter > 0.0f && now >= gPracticeOptions.quitAfter)
        {
            QApplication::quit();
        }
    });
    // Checks every 50 milliseconds, so the times above are met on the first tick at or after them,
    // not exactly.
    watcher.start(50);

    const int exitCode = application.exec();
    // Deleted by hand, while the application object still exists; Qt widgets must not outlive it.
    delete window;
    return exitCode;
}
