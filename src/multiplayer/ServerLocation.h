#pragma once

#include "engine/CCVector3.h"

// A location as the server sends it: "x,y,z" with x and z normalised to the arena's half
// extents. x is scaled by halfWidth and z by halfDepth, y is used as it is. Text that is not
// exactly three comma-separated parts gives (0, 0, 0); a part that is not a finite number (or
// becomes infinite when scaled) gives 0, so no NaN or infinity reaches the game.
CCVector3 parseServerLocation(const char *text, float halfWidth, float halfDepth);
