#pragma once

#include "scene/CCSceneAppUI.h"

class CCLazyCallback;
class SceneGameDirevezod;

// A flat scene drawn over an arena with its own full-window camera. It is linked with the
// arena both ways, so they go together, and reaches the arena only while the arena is alive:
// the arena may be deleted a frame before its overlays.
class SceneArenaOverlay : public CCSceneAppUI
{
public:
    explicit SceneArenaOverlay(SceneGameDirevezod *arena);

protected:
    SceneGameDirevezod *arenaScene() const;

private:
    SceneGameDirevezod *arena;
    const CCLazyCallback *arenaLazyPointer;
    int arenaLazyID;
};
