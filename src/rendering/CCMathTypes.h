/*
 * Lets vector maths be written as expressions on values. The compound operators are built on the
 * binary ones and the lengths on dot, so a change to either carries through. Equality is exact,
 * with no tolerance, for vectors and colours alike.
 */
#pragma once

#include "engine/CCColour.h"
#include "engine/CCVector3.h"
#include "rendering/CCMatrix.h"

#include <cmath>

// Component-wise arithmetic on the engine's plain vector and colour types.

inline CCVector3 operator+(const CCVector3 &a, const CCVector3 &b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline CCVector3 operator-(const CCVector3 &a, const CCVector3 &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline CCVector3 operator-(const CCVector3 &a)
{
    return {-a.x, -a.y, -a.z};
}
inline CCVector3 operator*(const CCVector3 &a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline CCVector3 operator*(const CCVector3 &a, const CCVector3 &b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// A zero s gives infinities or NaNs, so a caller rules it out first, as normalised does.
inline CCVector3 operator/(const CCVector3 &a, float s)
{
    return {a.x / s, a.y / s, a.z / s};
}
inline CCVector3 &operator+=(CCVector3 &a, const CCVector3 &b)
{
    a = a + b;
    return a;
}
inline CCVector3 &operator-=(CCVector3 &a, const CCVector3 &b)
{
    a = a - b;
    return a;
}
inline CCVector3 &operator*=(CCVector3 &a, float s)
{
    a = a * s;
    return a;
}
// By float rules 0 equals -0, and a vector holding a NaN is unequal even to itself.
inline bool operator==(const CCVector3 &a, const CCVector3 &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const CCVector3 &a, const CCVector3 &b)
{
    return !(a == b);
}

inline float dot(const CCVector3 &a, const CCVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: x cross y is (0, 0, 1), and swapping the arguments flips the sign.
inline CCVector3 cross(const CCVector3 &a, const CCVector3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Spares the square root where lengths are just compared, against a limit that is squared too.
inline float lengthSquared(const CCVector3 &a)
{
    return dot(a, a);
}
inline float length(const CCVector3 &a)
{
    return std::sqrt(dot(a, a));
}
// A zero-length vector is returned as it is rather than turned into NaNs.
inline CCVector3 normalised(const CCVector3 &a)
{
    const float n = length(a);
    // A vector so small that its squares underflow to 0 also comes back unscaled, so the result is
    // not certain to have length 1.
    return n > 0.0f ? a / n : a;
}

inline bool operator==(const CCColour &a, const CCColour &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
inline bool operator!=(const CCColour &a, const CCColour &b)
{
    return !(a == b);
}

// The row vector (v, 1) times M, divided by w when w is not 0.
inline CCVector3 transformPoint(const CCMatrix &M, const CCVector3 &v)
{
    // Row 3 is added whole because the point's fourth component is 1: a translation of (5, 0, 0)
    // takes (1, 2, 3) to (6, 2, 3).
    const float x = v.x * M.m[0][0] + v.y * M.m[1][0] + v.z * M.m[2][0] + M.m[3][0];
    const float y = v.x * M.m[0][1] + v.y * M.m[1][1] + v.z * M.m[2][1] + M.m[3][1];
    const float z = v.x * M.m[0][2] + v.y * M.m[1][2] + v.z * M.m[2][2] + M.m[3][2];
    const float w = v.x * M.m[0][3] + v.y * M.m[1][3] + v.z * M.m[2][3] + M.m[3][3];
    // The sign of w is lost in the division. Under a frustum matrix w is -z, so a point behind the
    // eye lands mirrored and looks like a visible one.
    return (w != 0.0f) ? CCVector3{x / w, y / w, z / w} : CCVector3{x, y, z};
}
