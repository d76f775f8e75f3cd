// The page's poll answers driven through the whole game flow: the connection parses each answer,
// the tanks theme's flow dispatches its game updates, and the arena adds, moves, hurts and
// removes players, obstacles and pickups and ends matches. The world is the one the flow's own
// tests run: the real connection over a fake page bridge, headless, with the game's packaged
// resources and a manual 30 frames-per-second clock. Every input gets a fresh world, already
// logged in as "me.1" on the play menu, so a finding replays on its own.
//
// An input is a list of lines, each one of:
//   a poll answer (a JSON array as the page returns it), handed over in the next frame;
//   "+N"      N frames pass with empty polls (the load delay is 60, a duel's ending 150);
//   "!duel", "!royale", "!practice", "!back", "!results", "!switch", "!idle", "!pause": the
//             player presses that button, leaves a queue or the app is paused.
// Frames and lines are bounded per input so that a slow input stays a finding of its own.
#include "../tests/multiplayer/FlowTestWorld.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "multiplayer/SceneTanksManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr int maxLines = 256;
constexpr int maxFrames = 900; // 30 s of play
constexpr int maxWait = 300;
// Frames after the last line, so that deferred deletions and the load delay run.
constexpr int tailFrames = 70;

class Run
{
public:
    FlowTestWorld<SceneTanksManager> w;
    int frames = 0;

    void step(int count)
    {
        count = std::min(count, maxFrames - frames);
        if (count > 0)
        {
            w.world.step(count);
            frames += count;
        }
        w.bridge->takeScripts(); // nothing reads them: keep the record from growing
    }

    void answer(const std::string &line)
    {
        w.bridge->pollAnswers.push_back(line);
        step(1);
        // A frame whose poll was not made (the bridge busy) leaves the answer queued: it must
        // not be handed over later as if it were another line's.
        w.bridge->pollAnswers.clear();
    }

    void press(const std::string &action)
    {
        ScenePlayManager *flow = w.flow;
        if (action == "!duel")
        {
            flow->queueDuel();
        }
        else if (action == "!royale")
        {
            flow->queueBattleRoyale();
        }
        else if (action == "!practice")
        {
            flow->startPractice();
        }
        else if (action == "!back")
        {
            flow->handleBackButton();
        }
        else if (action == "!results")
        {
            flow->openResults();
        }
        else if (action == "!switch")
        {
            flow->switchCharacter(1);
        }
        else if (action == "!idle")
        {
            flow->leaveQueue();
        }
        else if (action == "!pause")
        {
            flow->appPaused();
        }
        step(1);
    }
};

void runInput(const std::string &input)
{
    Run run;
    run.w.logIn();
    run.w.flow->startFromIdle();
    run.step(1);

    size_t start = 0;
    for (int line = 0; line < maxLines && start <= input.size() && run.frames < maxFrames; ++line)
    {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
        {
            end = input.size();
        }
        const std::string text = input.substr(start, end - start);
        start = end + 1;
        if (text.empty())
        {
            continue;
        }
        if (text[0] == '+')
        {
            const long wait = std::strtol(text.c_str() + 1, nullptr, 10);
            run.step(static_cast<int>(std::clamp(wait, 0L, long(maxWait))));
        }
        else if (text[0] == '!')
        {
            run.press(text);
        }
        else
        {
            run.answer(text);
        }
    }
    run.w.world.step(tailFrames);
}

// What a finished world leaves in the process would make the next input's run depend on this
// one, and is a dangling registration besides.
void checkNothingLeftBehind()
{
    const struct
    {
        const char *what;
        bool left;
    } checks[] = {
        {"engine", gEngine != nullptr},
        {"page loaded listener", CCAppManagerBase::webJSLoadedListeners.count() != 0},
        {"page script listener", CCAppManagerBase::webJSScriptListeners.count() != 0},
        {"web view loaded listener", CCAppManagerBase::webViewLoadedListeners.count() != 0},
        {"web view script listener", CCAppManagerBase::webViewScriptListeners.count() != 0},
    };
    for (const auto &check : checks)
    {
        if (check.left)
        {
            std::fprintf(stderr, "left behind by the world: %s\n", check.what);
            __builtin_trap();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    // File checks still queued by the previous world are inert, but they and the per-frame
    // check budget would change when this world's checks run.
    CCFileManager::clearIOQueue();
    CCFileManager::processIOQueue();
    runInput(input);
    checkNothingLeftBehind();
    return 0;
}
