#include "game/CameraFraming.h"

#include "engine/CCScalarHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kRadians = 3.14159265f / 180.0f;
constexpr int kCentringSteps = 8;
constexpr int kDistanceSteps = 16;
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
