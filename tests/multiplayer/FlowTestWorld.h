#pragma once

#include "../game/GameTestWorld.h"
#include "FakeBridge.h"

#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ScenePlayManager.h"

#include <memory>
#include <string>
#include <vector>

// The game flow headless: the real connection over a fake bridge, the theme's flow with its
// menus, the game's packaged resources, 30 frames per second.
template <typename Flow> class FlowTestWorld
{
public:
    FlowTestWorld()
    {
        serverAddress.set("127.0.0.1:1");
        bridge = std::make_unique<FakeBridge>();
        manager = new SceneMultiplayerManager();
        world.engine->addScene(manager);
        flow = new Flow();
        world.engine->addScene(flow);
        world.step();
        bridge->takeScripts();
    }

    ~FlowTestWorld()
    {
        world.engine.reset();
        bridge.reset();
        serverAddress.set("");
    }

    // The page's login sequence: connected, the login, services, the logged-in event. What the
    // flow sends on the login stays in sent().
    void logIn(const char *loginID = "me.1")
    {
        bridge->pollAnswers.push_back(std::string(R"([{"id":"connected","data":")") + loginID + "\"}]");
        world.step(2);
        bridge->takeScripts(); // the login itself
        bridge->pollAnswers.push_back(R"([{"id":"services","list":[]},{"id":"BSLoggedIn"}])");
        world.step();
    }

    // One game update through the poll, handled in the next frame.
    void update(const std::string &data)
    {
        bridge->pollAnswers.push_back(R"([{"id":"BSGameUpdate","data":)" + data + "}]");
        world.step();
    }

    // Scripts sent since the last call, polls aside.
    std::vector<std::string> sent() { return bridge->takeScripts(); }

    // An online arena of the type, built through the server's loadGame and the load delay.
    void loadOnline(const char *gameID, const char *type = "1vs1")
    {
        update(std::string(R"({"loadGame":")") + gameID + R"(","type":")" + type + R"(","size":500})");
        world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    }

    std::string status() const { return flow->statusText.cString(); }

    GameTestWorld world;
    std::unique_ptr<FakeBridge> bridge;
    SceneMultiplayerManager *manager = nullptr; // owned by the engine
    Flow *flow = nullptr;                       // owned by the engine
};
