#pragma once

// Plain three-float vector. The operations on it live in rendering/ (math types); the engine
// only needs the storage, for interpolators.
struct CCVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
