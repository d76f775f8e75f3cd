/*
 * Plain functions without shared state: heading and distance helpers that ignore y, a scaling
 * helper for whole vectors and a check for file names. Angles go in and out in degrees and are
 * radians only inside.
 */
#include "game/GameGeometry.h"

#include "engine/CCScalarHelpers.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kRadiansToDegrees = 180.0f / 3.1415927f;
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
} // namespace

float headingTo(const CCVector3 &from, const CCVector3 &point)
{
    // From the origin, a point at x = 10 gives atan2(-10, 0), which is -90 and wraps to 270.
    return wrapAngle(std::atan2(from.x - point.x, from.z - point.z) * kRadiansToDegrees);
}

float groundDistanceSquared(const CCVector3 &a, const CCVector3 &b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float groundDistance(const CCVector3 &a, const CCVector3 &b)
{
    return std::sqrt(groundDistanceSquared(a, b));
}

// Turning (1, 0) by 90 gives (0, -1). x and z are copies, so the outputs may be the caller's own
// input variables.
void rotateGroundOffset(float x, float z, float heading, float &outX, float &outZ)
{
    const float radians = heading * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    outX = x * c + z * s;
    outZ = z * c - x * s;
}

CCVector3 divideByLargestComponent(const CCVector3 &v)
{
    float largest = std::fabs(v.x);
    largest = std::fmax(largest, std::fabs(v.y));
    largest = std::fmax(largest, std::fabs(v.z));
    // Written as a negation so that a NaN largest also gives the zero vector.
    if (!(largest > 0.0f))
    {
        return CCVector3{};
    }
    // (3, 0, -6) becomes (0.5, 0, -1); the result is not of unit length.
    return CCVector3{v.x / largest, v.y / largest, v.z / largest};
}

bool isPlainFileName(const char *name)
{
    if (!name || !name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    {
        return false;
    }
    for (const char *c = name; *c; ++c)
    {
        const char ch = *c;
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '.' || ch == '_' || ch == '-';
        if (!plain)
        {
            return false;
        }
    }
    return true;
}
