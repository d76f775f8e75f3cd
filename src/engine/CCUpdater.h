#pragma once

#include "engine/CCBaseType.h"

// Stepped once per frame with the clamped frame time. Whoever holds it (the engine's updater
// list, a scene, an object) removes it once update() returns false, then calls finish(),
// destruct() and deletes it.
class CCUpdater : public CCBaseType
{
public:
    // True while still active.
    virtual bool update(float delta) = 0;
    virtual void finish() {}
};
