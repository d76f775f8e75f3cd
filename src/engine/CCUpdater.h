#pragma once

#include "engine/CCBaseType.h"

template <typename T> class CCTypedList;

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

// Steps each updater of the list (which owns them) once. One that ends leaves the list and is
// finished, destructed and deleted; the one after it moves into its index and still steps.
void stepUpdaters(CCTypedList<CCUpdater> &updaters, float delta);
