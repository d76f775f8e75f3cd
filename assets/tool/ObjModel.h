// Reads an OBJ file back the way the game does (vertex/texture/normal faces, fan triangulation,
// v flipped) so the previews show exactly what was written.
#pragma once

#include "Vec3.h"

#include <QString>
#include <vector>

struct ObjModel
{
    struct Corner
    {
        Vec3 position;
        Vec3 normal;
        float u = 0.0f, v = 0.0f; // v already flipped: 0 is the image's top row
    };
    std::vector<Corner> corners; // three per triangle
    Vec3 min, max;

    Vec3 size() const { return max - min; }
    Vec3 centre() const { return (min + max) * 0.5f; }

    bool load(const QString &path, QString *error);
};
