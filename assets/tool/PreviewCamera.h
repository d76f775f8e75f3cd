// The arena camera's view for previews: it orbits its target tilted 30 degrees down, as in
// the game (vertical field of view 60 degrees).
#pragma once

#include "Vec3.h"

struct PreviewCamera
{
    Vec3 target;
    float distance = 100.0f;
    float tiltDegrees = -30.0f;
    float turnDegrees = 0.0f;
    float fovDegrees = 60.0f;

    Vec3 eye() const;
    Mat4 view() const;
    Mat4 projection(float aspect) const;
};
