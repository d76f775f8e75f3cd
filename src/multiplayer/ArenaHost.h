#pragma once

#include <string>

class CCSceneBase;
class SceneGameDirevezod;

// The running match's arena, one at a time. The engine's scene list owns the arena; the host
// only points at it while it runs, and makes the flow scene its parent so that the engine's
// deletion of it is reported back (forget).
class ArenaHost
{
public:
    explicit ArenaHost(CCSceneBase &flowScene);

    // The arena a "loadGame" asks for: a duel ("1vs1") or a battle royale, online with the
    // game id or practice without; null for any other type. Not yet entered.
    static SceneGameDirevezod *create(const std::string &gameID, bool online, const std::string &type, float size);

    SceneGameDirevezod *current() const;
    // Runs newArena, replacing whatever still runs, and adds it to the engine's scene list.
    void enter(SceneGameDirevezod *newArena);
    // The one way an arena goes: forgotten, cut from the flow (it may outlive it in the
    // engine's list) and marked for the engine to delete.
    void leave();
    // The engine is deleting a child of the flow scene.
    void forget(const CCSceneBase *deleting);
    // An arena with a server game id runs and is not on its way out.
    bool isOnline() const;

private:
    CCSceneBase &flowScene;
    SceneGameDirevezod *arena = nullptr;
};
