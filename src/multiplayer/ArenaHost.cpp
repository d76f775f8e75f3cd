#include "multiplayer/ArenaHost.h"

#include "engine/CCEngine.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"

ArenaHost::ArenaHost(CCSceneBase &flowScene) : flowScene(flowScene)
{
}

SceneGameDirevezod *ArenaHost::create(const std::string &gameID, bool online, const std::string &type, float size)
{
    const char *id = online ? gameID.c_str() : nullptr;
    if (type == "1vs1")
    {
        return new SceneGameDeathmatch(id, size);
    }
    if (type == "BattleRoyale")
    {
        return new SceneGameBattleRoyale(id, size);
    }
    return nullptr;
}

SceneGameDirevezod *ArenaHost::current() const
{
    return arena;
}

void ArenaHost::enter(SceneGameDirevezod *newArena)
{
    if (arena != newArena)
    {
        // One match at a time: a late load replaces whatever still runs.
        leave();
    }
    arena = newArena;
    newArena->setParent(&flowScene);
    if (gEngine)
    {
        gEngine->addScene(newArena);
    }
}

void ArenaHost::leave()
{
    if (!arena)
    {
        return;
    }
    SceneGameDirevezod *leaving = arena;
    arena = nullptr;
    // Forgotten already: the flow needs no report of its deletion, and may itself be gone by
    // the time the engine deletes it.
    leaving->setParent(nullptr);
    leaving->deleteLater();
}

void ArenaHost::forget(const CCSceneBase *deleting)
{
    if (deleting == arena)
    {
        arena = nullptr;
    }
}

bool ArenaHost::isOnline() const
{
    return arena && !arena->deleteMe && !arena->gameID.isEmpty();
}
