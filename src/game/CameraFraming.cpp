#include "game/CameraFraming.h"

#include "engine/CCScalarHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kRadians = 3.14159265f / 180.0f;
constexpr int kCentringSteps = 8;
constexpr int kDistanceSteps = 16;
constexpr float kFarAway = 1.0e9f;
// Of the view's half width at the look-at: how far off the middle the followed point may go.
constexpr float kAcrossShare = 0.5f;
} // namespace

bool CameraFraming::project(const CCVector3 &lookAt, float distance, const CCVector3 &point, float &x, float &y) const
{
    // The eye orbits the look-at as the arena camera's does: first about x, then about y.
    const float cx = std::cos(tilt * kRadians), sx = std::sin(tilt * kRadians);
    const float cy = std::cos(yaw * kRadians), sy = std::sin(yaw * kRadians);
    const float back = distance * cx; // along the ground, away from where the camera looks
    const CCVector3 eye{lookAt.x + back * sy, lookAt.y - distance * sx, lookAt.z + back * cy};

    // The camera's axes: z from the look-at to the eye, x level and to the right, y up.
    const CCVector3 zAxis{cx * sy, -sx, cx * cy};
    const CCVector3 xAxis{cy, 0.0f, -sy};
    const CCVector3 yAxis{zAxis.y * xAxis.z - zAxis.z * xAxis.y, zAxis.z * xAxis.x - zAxis.x * xAxis.z,
                          zAxis.x * xAxis.y - zAxis.y * xAxis.x};
    const CCVector3 v{point.x - eye.x, point.y - eye.y, point.z - eye.z};
    const float depth = -(v.x * zAxis.x + v.y * zAxis.y + v.z * zAxis.z);
    if (depth <= 0.0f)
    {
        return false;
    }
    const float halfHeight = std::tan(fov * 0.5f * kRadians);
    const float ndcX = (v.x * xAxis.x + v.y * xAxis.y + v.z * xAxis.z) / depth / (halfHeight * aspect);
    const float ndcY = (v.x * yAxis.x + v.y * yAxis.y + v.z * yAxis.z) / depth / halfHeight;
    x = (ndcX + 1.0f) * 0.5f;
    y = (1.0f - ndcY) * 0.5f;
    return true;
}

bool CameraFraming::inside(const CCVector3 &lookAt, float distance, const CCVector3 *points, int count,
                           const Area &area) const
{
    for (int i = 0; i < count; ++i)
    {
        float x = 0.0f, y = 0.0f;
        if (!project(lookAt, distance, points[i], x, y) || x < area.left || x > area.right || y < area.top ||
            y > area.bottom)
        {
            return false;
        }
    }
    return true;
}

CCVector3 CameraFraming::centre(const CCVector3 *points, int count, const Area &area, float bound, float distance) const
{
    CCVector3 lookAt;
    for (int i = 0; i < count; ++i)
    {
        lookAt.x += points[i].x / static_cast<float>(count);
        lookAt.z += points[i].z / static_cast<float>(count);
    }
    const float cy = std::cos(yaw * kRadians), sy = std::sin(yaw * kRadians);
    const float halfHeight = std::tan(fov * 0.5f * kRadians);
    const float viewWidth = 2.0f * halfHeight * aspect * distance;
    const float viewHeight = 2.0f * halfHeight * distance;
    // Moving the look-at along the ground away from the eye by d moves the picture down by
    // about d x sin(tilt) of the view's height at the look-at.
    const float groundPerHeight = viewHeight / std::max(0.1f, std::fabs(std::sin(tilt * kRadians)));
    for (int step = 0; step < kCentringSteps; ++step)
    {
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (int i = 0; i < count; ++i)
        {
            float x = 0.0f, y = 0.0f;
            if (!project(lookAt, distance, points[i], x, y))
            {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (left > right)
        {
            break;
        }
        const float errorX = (area.left + area.right) * 0.5f - (left + right) * 0.5f;
        const float errorY = (area.top + area.bottom) * 0.5f - (top + bottom) * 0.5f;
        const float rightShift = -errorX * viewWidth;
        const float forwardShift = errorY * groundPerHeight;
        // Right is (cos yaw, 0, -sin yaw); forward, away from the eye, is -(sin yaw, 0, cos yaw).
        lookAt.x += rightShift * cy - forwardShift * sy;
        lookAt.z += -rightShift * sy - forwardShift * cy;
        lookAt.x = clampFloat(lookAt.x, -bound, bound);
        lookAt.z = clampFloat(lookAt.z, -bound, bound);
    }
    return lookAt;
}

void CameraFraming::frame(const CCVector3 *points, int count, const Area &area, float bound, float minDistance,
                          float maxDistance, CCVector3 &lookAt, float &distance) const
{
    lookAt = centre(points, count, area, bound, minDistance);
    distance = minDistance;
    if (count <= 0 || inside(lookAt, distance, points, count, area))
    {
        return;
    }
    // Seen from further away everything fits sooner: search the least distance that fits.
    float low = minDistance;
    float high = maxDistance;
    CCVector3 best = centre(points, count, area, bound, maxDistance);
    for (int step = 0; step < kDistanceSteps; ++step)
    {
        const float middle = (low + high) * 0.5f;
        const CCVector3 candidate = centre(points, count, area, bound, middle);
        if (inside(candidate, middle, points, count, area))
        {
            high = middle;
            best = candidate;
        }
        else
        {
            low = middle;
        }
    }
    lookAt = best;
    distance = high;
}

float CameraFraming::groundAhead(float distance, float row) const
{
    // The row's ray dips below the horizontal by the tilt plus its own angle under the middle.
    const float halfHeight = std::tan(fov * 0.5f * kRadians);
    const float dip = -tilt * kRadians - std::atan((1.0f - 2.0f * row) * halfHeight);
    const float height = -distance * std::sin(tilt * kRadians);
    if (dip <= 0.0f || height <= 0.0f)
    {
        return kFarAway;
    }
    return height / std::tan(dip) - distance * std::cos(tilt * kRadians);
}

CCVector3 CameraFraming::holdOverFloor(const CCVector3 &lookAt, float distance, float floorHalf, float topRow) const
{
    // Forward along the ground, away from the eye; right is level and across the view.
    const float fx = -std::sin(yaw * kRadians), fz = -std::cos(yaw * kRadians);
    // From the centre, the floor's edge lies this far ahead (and behind).
    const float toEdge = floorHalf / std::max(1e-3f, std::max(std::fabs(fx), std::fabs(fz)));
    const float reaches[] = {std::min(groundAhead(distance, topRow), toEdge),
                             std::max(groundAhead(distance, 1.0f), -toEdge)};
    // Each end of the middle column keeps the look-at in the floor's square moved back by its
    // reach; every such square holds the centre, so they always meet.
    float lowX = -floorHalf, highX = floorHalf, lowZ = -floorHalf, highZ = floorHalf;
    for (float reach : reaches)
    {
        lowX = std::max(lowX, -floorHalf - fx * reach);
        highX = std::min(highX, floorHalf - fx * reach);
        lowZ = std::max(lowZ, -floorHalf - fz * reach);
        highZ = std::min(highZ, floorHalf - fz * reach);
    }
    CCVector3 held{clampFloat(lookAt.x, lowX, highX), lookAt.y, clampFloat(lookAt.z, lowZ, highZ)};
    // Seen at an angle, a corner can only be held off by moving across the view: never so far
    // that what the camera follows leaves the middle part of the view.
    const float rx = -fz, rz = fx;
    const float across = (lookAt.x - held.x) * rx + (lookAt.z - held.z) * rz;
    const float room = kAcrossShare * std::tan(fov * 0.5f * kRadians) * aspect * distance;
    const float excess = across - clampFloat(across, -room, room);
    held.x += excess * rx;
    held.z += excess * rz;
    return held;
}
