// Starts a practice match directly, for developers: watch the gameplay in a window (or under
// Xvfb, taking a screenshot) without the menus and without a server.
//
//   korvelin_practice [--type tank] [--opponent miniche] [--seed N] [--autoplay] [--debug-paths]
//                     [--once] [--screenshot file.png] [--at seconds] [--quit-after seconds]
//                     [--size 1280x720]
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
#include <cstdio>
#include <cstdlib>
#include <cstring>

PracticeOptions gPracticeOptions;

namespace
{
// Handed to CCMainWindow as a callback, which makes the window's engine a PracticeEngine;
// printStatus relies on that for its cast.
CCEngine *createPracticeEngine(CCFrameClock *frameClock)
{
    return new PracticeEngine(frameClock);
}

void usage()
{
    std::fprintf(stderr,
                 "usage: korvelin_practice [--type T] [--opponent T] [--seed N] [--autoplay] [--debug-paths]\n"
                 "                         [--once] [--screenshot FILE.png] [--at SECONDS]\n"
                 "                         [--quit-after SECONDS] [--size WxH]\n");
}

// Fills options from left to right, so a repeated option keeps its last value. An unknown argument
// or a bad size prints the usage and returns false; a missing value ends the process inside takes.
// Both give exit code 2.
bool parse(int argc, char **argv, PracticeOptions &options)
{
    for (int i = 1; i < argc; ++i)
    {
        const char *arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Tests for an option that needs a value and, on a match, steps i past that value so the
        // loop doesn't read it as an option. Without a match it changes nothing, which lets the
        // chain below call it name after name.
        auto takes = [&](const char *name) {
            if (std::strcmp(arg, name) != 0)
            {
                return false;
            }
            if (!value)
            {
                std::fprintf(stderr, "korvelin_practice: %s needs a value\n", name);
                std::exit(2);
            }
            ++i;
            return true;
        };
        if (std::strcmp(arg, "--autoplay") == 0)
        {
            options.autoplay = true;
        }
        else if (std::strcmp(arg, "--debug-paths") == 0)
        {
            options.debugPaths = true;
        }
        else if (std::strcmp(arg, "--once") == 0)
        {
            options.once = true;
        }
        else if (takes("--type"))
        {
            options.type = value;
        }
        else if (takes("--opponent"))
        {
            options.opponent = value;
        }
        else if (takes("--seed"))
        {
            // Text that isn't a number gives seed 0 rather than an error.
            options.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
        }
        else if (takes("--screenshot"))
        {
            options.screenshot = value;
        }
        else if (takes("--at"))
        {
            options.screenshotAt = static_cast<float>(std::atof(value));
        }
        else if (takes("--quit-after"))
        {
            options.quitAfter = static_cast<float>(std::atof(value));
        }
        else if (takes("--size"))
        {
            // Both numbers must be read and be positive: 800x600 passes, while 800 alone or 0x600
            // is refused.
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 ||
                options.height <= 0)
            {
                usage();
                return false;
            }
        }
        else
        {
            usage();
            return false;
        }
    }
    return true;
}

// Engine time in seconds, or 0 while no engine exists, so the watcher can call it at any moment.
float engineSeconds()
{
    return gEngine ? gEngine->time.lifetime : 0.0f;
}

void printStatus(float now)
{
    // The cast gives null when there is no engine or it is of another type, and then no status is
    // printed.
    const PracticeEngine *engine = dynamic_cast<PracticeEngine *>(gEngine);
    const SceneGameDeathmatch *arena = engine ? engine->arena : nullptr;
    if (!arena)
    {
        return;
    }
    std::printf("practice: %.1f s, phase %d at %.1f s, health", now, arena->phase, arena->phaseTime);
    for (int i = 0; i < arena->characters.count; ++i)
    {
        CharacterPlayer *character = arena->characters.get<CharacterPlayer>(i);
        // A character without an updater has no health to read and is shown with 0.
        std::printf(" %s %.0f", character->getType(), character->updater ? character->updater->health : 0.0f);
    }
    std::printf("\n");
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    ApplicationClass application(argc, argv);
    if (!parse(argc, argv, gPracticeOptions))
    {
        return 2;
    }
    CCSettings::current();

    auto *window = new CCMainWindow(createPracticeEngine);
    window->resize(gPracticeOptions.width, gPracticeOptions.height);
    window->show();

    // Screenshot and time limit, checked between frames; a status line every few seconds.
    QTimer watcher;
    // Starting at 0 makes the first tick print a status; later ones follow at least 5 engine
    // seconds apart.
    float nextStatus = 0.0f;
    // With no screenshot path this starts out true, which turns the screenshot branch off.
    bool shot = gPracticeOptions.screenshot.empty();
    // Captures main's locals by reference; they outlive the timer's ticks because exec below
    // returns before main does.
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        const float now = engineSeconds();
        if (now >= nextStatus)
        {
            nextStatus = now + 5.0f;
            printStatus(now);
        }
        if (!shot && now >= gPracticeOptions.screenshotAt && gGLView)
        {
            // Set before the grab, so there is one attempt even if saving fails.
            shot = true;
            const QImage image = gGLView->grabFrameBuffer();
            const bool saved = image.save(QString::fromStdString(gPracticeOptions.screenshot));
            std::printf("practice: screenshot %s %s\n", gPracticeOptions.screenshot.c_str(),
                        saved ? "saved" : "FAILED");
            std::fflush(stdout);
            // Without a time limit the screenshot ends the run. With --at 12 and --quit-after 20
            // the picture is taken at 12 s and play goes on until 20 s.
            if (gPracticeOptions.quitAfter <= 0.0f)
            {
                QApplication::quit();
            }
        }
        // Checked apart from the screenshot, so a limit earlier than --at ends the run before a
        // picture is taken.
        if (gPracticeOptions.quitAfter > 0.0f && now >= gPracticeOptions.quitAfter)
        {
            QApplication::quit();
        }
    });
    // Ticks come about every 50 ms, so the times above are met slightly late, never early.
    watcher.start(50);

    const int exitCode = application.exec();
    // Deleted after the event loop has ended but while application still exists, since Qt windows
    // must not outlive it.
    delete window;
    return exitCode;
}
