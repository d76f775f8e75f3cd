#pragma once

#include "../scene/TestSceneEngine.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCFrameClock.h"
#include "engine/CCVector3.h"
#include "game/GameFlowInterface.h"
#include "game/GameServerLink.h"
#include "scene/CCSceneEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A headless game world running at a fixed 30 frames per second.
class GameTestWorld
{
public:
    static constexpr int frameMilliseconds = 33;
    static constexpr float frameSeconds = frameMilliseconds * 0.001f;

    // The game's packaged resources by default; tests of the model layouts use box fixtures.
    explicit GameTestWorld(const char *root = KORVELIN_RUN_DIR "/")
    {
        setApplicationRootPath(root);
        engine = std::make_unique<TestSceneEngine>(&clock);
    }
    ~GameTestWorld()
    {
        engine.reset();
        setApplicationRootPath(nullptr);
    }
    GameTestWorld(const GameTestWorld &) = delete;
    GameTestWorld &operator=(const GameTestWorld &) = delete;

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            clock.now += frameMilliseconds;
            engine->updateAndRender();
        }
    }
    void stepSeconds(float seconds) { step(static_cast<int>(seconds / frameSeconds + 0.5f)); }
    // Steps until done() holds or the time runs out; true when it held.
    template <typename Predicate> bool stepUntil(float maxSeconds, Predicate done)
    {
        const int frames = static_cast<int>(maxSeconds / frameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            if (done())
            {
                return true;
            }
            step();
        }
        return done();
    }

    CCManualFrameClock clock;
    std::unique_ptr<TestSceneEngine> engine;
};

// Box models of known sizes under the character paths (tests/game/data/Resources/...).
constexpr const char *gameFixtureRoot = KORVELIN_TEST_DATA_DIR "/";

// Records what a match reports to the server.
class RecordingServerLink : public GameServerLink
{
public:
    RecordingServerLink() { gGameServerLink = this; }
    ~RecordingServerLink() override { gGameServerLink = nullptr; }
    void sendGotoLocation(const CCVector3 &location) override { moves.push_back(location); }
    void sendShootAt(const char *targetID) override { shots.emplace_back(targetID); }
    void sendPickup(const char *playerID, const char *pickupType, const char *pickupID) override
    {
        pickups.push_back(std::string(playerID) + "/" + pickupType + "/" + pickupID);
    }
    void sendAttackDamage(const char *victimID, const char *attackerID, int amount) override
    {
        damages.push_back(std::string(victimID) + "<" + attackerID + ":" + std::to_string(amount));
    }

    std::vector<CCVector3> moves;
    std::vector<std::string> shots;
    std::vector<std::string> pickups;
    std::vector<std::string> damages;
};

// Stands in for the game flow: records the calls and, like the real one, hands a 1vs1 result
// to the arena.
class RecordingGameFlow : public GameFlowInterface
{
public:
    RecordingGameFlow() { gGameFlow = this; }
    ~RecordingGameFlow() override { gGameFlow = nullptr; }
    void showVersusOpponent(CharacterPlayer *) override { calls.emplace_back("versusOpponent"); }
    void showVersusPlayer(CharacterPlayer *) override { calls.emplace_back("versusPlayer"); }
    void hideVersus() override { calls.emplace_back("hideVersus"); }
    void gameOver(bool won) override
    {
        calls.emplace_back(won ? "gameOver(won)" : "gameOver(lost)");
        if (onGameOver)
        {
            onGameOver(won);
        }
    }
    void endGame() override { calls.emplace_back("endGame"); }

    int count(const std::string &call) const
    {
        int n = 0;
        for (const std::string &c : calls)
        {
            n += c == call ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> calls;
    std::function<void(bool)> onGameOver;
};
