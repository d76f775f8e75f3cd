/*
 * Links an overlay scene with its arena in both directions and returns the arena only while the
 * saved lazy pointer and ID still count as alive.
 */
#include "game/SceneArenaOverlay.h"

#include "game/SceneGameDirevezod.h"

SceneArenaOverlay::SceneArenaOverlay(SceneGameDirevezod *arena)
    : arena(arena), arenaLazyPointer(arena ? arena->lazyPointer : nullptr), arenaLazyID(arena ? arena->lazyID : 0)
{
    if (arena)
    {
        arena->linkScene(this);
        linkScene(arena);
    }
    createCamera();
}

SceneGameDirevezod *SceneArenaOverlay::arenaScene() const
{
    return isLazyAlive(arenaLazyPointer, arenaLazyID) ? arena : nullptr;
}
