#pragma once

#include "engine/CCResourceType.h"
#include "engine/CCText.h"
#include "engine/CCTypedList.h"

class CCLambdaCallback;

class CCTextureBase;

// One distinct texture file, addressed by its index in the texture manager. The manager owns
// the handle, its texture and its pending callbacks.
struct CCTextureHandle
{
    CCText filePath;
    CCResourceType resourceType = ResourceNone;
    CCTextureBase *texture = nullptr; // null while not loaded
    bool loadable = true;             // cleared by a failed load: never retried
    bool alwaysResident = false;      // never unloaded by the budget
    bool mipmap = false;
    float lastTimeUsed = 0.0f;                     // engine lifetime at the last bind
    CCTypedList<CCLambdaCallback> onLoadCallbacks; // owned; run once when the texture loads
};
