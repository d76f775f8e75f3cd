#pragma once

#include "engine/CCResourceType.h"
#include "rendering/CCModelBase.h"

class CCPrimitiveObj;
class CCText;

// A model holding one OBJ mesh. Meshes are parsed once per (path, centring) and shared
// through a process-wide cache; every model gets its own primitive over the shared arrays.
class CCModelObj : public CCModelBase
{
public:
    CCPrimitiveObj *primitive = nullptr; // also the only entry of primitives

    // Turned 180 degrees about y: the files face the other way from the engine's models.
    CCModelObj();

    // Null when the file is missing or unreadable. A resource type of ResourceNone is first
    // resolved by asking the file manager where the file exists.
    static CCModelObj *loadObjModel(const char *path, CCResourceType resourceType, bool moveToOrigin);
    // Loads the texture at once; a path that exists nowhere leaves the model white.
    void setTexture(const char *path, CCResourceType resourceType, bool mipmap = false, bool alwaysResident = false);

    // Gives the model the coarse variant the asset tool writes beside a mesh ("x.obj" ->
    // "x_far.obj", centred as the model is), drawn while the model spans fewer than
    // belowPixels of the viewport's height. False, and nothing changes, when there is none.
    bool addFarLevel(const char *path, CCResourceType resourceType, float belowPixels);
    // "x.obj" -> "x_far.obj"; false for a path without the ".obj" ending.
    static bool farLevelPath(const char *path, CCText &out);

    // Parsed meshes in the cache (tests, diagnostics).
    static int meshCacheSize();
};
