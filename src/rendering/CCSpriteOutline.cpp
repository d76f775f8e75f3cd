#include "rendering/CCSpriteOutline.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cutting leaves this much of the square or less, or it is not worth the extra triangles.
constexpr float kWorthTrimming = 0.9f;
// How far a texel's square is grown: the half texel filtering reaches, and as much again so that
// rounding in the rasteriser never matters.
constexpr float kReach = 1.0f;

struct Direction
{
    float x, y;
};

// Side k of the octagon faces k x 45 degrees.
const Direction kDirections[CCSpriteOutline::sides] = {
    {1.0f, 0.0f},  {0.70710678f, 0.70710678f},   {0.0f, 1.0f},  {-0.70710678f, 0.70710678f},
    {-1.0f, 0.0f}, {-0.70710678f, -0.70710678f}, {0.0f, -1.0f}, {0.70710678f, -0.70710678f},
};

float polygonArea(const float (*points)[2], int count)
{
    float twice = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float *a = points[i];
        const float *b = points[(i + 1) % count];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(twice) * 0.5f;
}
// Every opaque texel's grown square (see computeSpriteOutline): the furthest reach of them all
// along each side's direction, the squared distance from the centre to the nearest and their bounding box. False
// when nothing is opaque, or when an opaque texel lies in the two-texel border, where the
// outline would be cut off by the texture's edge.
bool measureOpaque(const unsigned char *pixels, int width, int height, int bytesPerLine, int bytesPerPixel,
                   int alphaOffset, float (&extent)[CCSpriteOutline::sides], float &nearestSquared, float (&box)[4])
{
    const float du = 1.0f / float(width);
    const float dv = 1.0f / float(height);
    std::fill(extent, extent + CCSpriteOutline::sides, -1.0f);
    bool any = false;
    for (int y = 0; y < height; ++y)
    {
        const unsigned char *row = pixels + static_cast<long>(y) * bytesPerLine + alphaOffset;
        for (int x = 0; x < width; ++x)
        {
            if (row[x * bytesPerPixel] == 0)
            {
                continue;
            }
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2)
            {
                return false;
            }
            any = true;
            // The grown square, relative to the centre.
            const float left = (float(x) - kReach) * du - 0.5f;
            const float right = (float(x) + 1.0f + kReach) * du - 0.5f;
            const float bottom = (float(y) - kReach) * dv - 0.5f;
            const float top = (float(y) + 1.0f + kReach) * dv - 0.5f;
            box[0] = std::min(box[0], left + 0.5f);
            box[1] = std::min(box[1], bottom + 0.5f);
            box[2] = std::max(box[2], right + 0.5f);
            box[3] = std::max(box[3], top + 0.5f);
            for (int k = 0; k < CCSpriteOutline::sides; ++k)
            {
                const Direction &d = kDirections[k];
                const float reach = (d.x > 0.0f ? right : left) * d.x + (d.y > 0.0f ? top : bottom) * d.y;
                extent[k] = std::max(extent[k], reach);
            }
            const float nearX = std::clamp(0.0f, left, right);
            const float nearY = std::clamp(0.0f, bottom, top);
            nearestSquared = std::min(nearestSquared, nearX * nearX + nearY * nearY);
        }
    }
    return any;
}

// The hole: an octagon inscribed in the circle of the given radius, its corners on the rays to
// the outline's corners. Its area, when every outer corner lies outside the circle; 0 (no hole)
// otherwise.
float cutHole(CCSpriteOutline &outline, float radius)
{
    float hole[CCSpriteOutline::sides][2];
    bool usable = true;
    for (int k = 0; k < CCSpriteOutline::sides; ++k)
    {
        const float x = outline.corners[k][0] - 0.5f;
        const float y = outline.corners[k][1] - 0.5f;
        const float length = std::sqrt(x * x + y * y);
        usable = usable && length >= radius;
        hole[k][0] = length > 0.0f ? x / length * radius : 0.0f;
        hole[k][1] = length > 0.0f ? y / length * radius : 0.0f;
    }
    if (!usable)
    {
        return 0.0f;
    }
    outline.innerRadius = radius;
    return polygonArea(hole, CCSpriteOutline::sides);
}
} // namespace

// Linear filtering at texture coordinate s (in texels) reads the texels whose centres lie within
// one texel of s, so texel i can colour the places from i - 0.5 to i + 1.5: the texel's square
// grown by half a texel on every side (a whole one here). The octagon's sides are the furthest such places along
// each direction (its support), which makes every side touch the grown squares and the corners
// the intersections of neighbouring sides.
CCSpriteOutline computeSpriteOutline(const unsigned char *pixels, int width, int height, int bytesPerLine,
                                     int bytesPerPixel, int alphaOffset)
{
    CCSpriteOutline outline;
    if (!pixels || width < 4 || height < 4)
    {
        return outline;
    }
    float extent[CCSpriteOutline::sides];
    float nearestSquared = 1.0f;
    float box[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    if (!measureOpaque(pixels, width, height, bytesPerLine, bytesPerPixel, alphaOffset, extent, nearestSquared, box))
    {
        return outline;
    }
    for (int side = 0; side < 4; ++side)
    {
        outline.bounds[side] = std::clamp(box[side], 0.0f, 1.0f);
    }

    for (int k = 0; k < CCSpriteOutline::sides; ++k)
    {
        const Direction &a = kDirections[k];
        const Direction &b = kDirections[(k + 1) % CCSpriteOutline::sides];
        const float determinant = a.x * b.y - a.y * b.x;
        const float x = (extent[k] * b.y - extent[(k + 1) % CCSpriteOutline::sides] * a.y) / determinant;
        const float y = (extent[(k + 1) % CCSpriteOutline::sides] * a.x - extent[k] * b.x) / determinant;
        outline.corners[k][0] = std::clamp(x + 0.5f, 0.0f, 1.0f);
        outline.corners[k][1] = std::clamp(y + 0.5f, 0.0f, 1.0f);
    }
    float covered = polygonArea(outline.corners, CCSpriteOutline::sides);

    // The hole is an octagon inscribed in the circle, its corners on the rays to the outer
    // corners; it only works while the circle lies inside the outer octagon, and only pays when
    // it is not tiny.
    const float radius = std::sqrt(nearestSquared);
    const float smallestExtent = *std::min_element(extent, extent + CCSpriteOutline::sides);
    if (radius <= smallestExtent && radius > 0.1f)
    {
        covered -= cutHole(outline, radius);
    }
    outline.coveredFraction = covered;
    outline.trims = covered <= kWorthTrimming;
    if (!outline.trims)
    {
        outline.innerRadius = 0.0f;
        outline.coveredFraction = 1.0f;
    }
    return outline;
}
