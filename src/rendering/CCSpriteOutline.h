#pragma once

// Where a texture can show when it is drawn blended (source alpha, one minus source alpha) with
// depth writes off: only where linear filtering reads a texel whose alpha is above zero. Every
// such place lies inside a convex octagon and outside a circle about the texture's centre. A
// blended square drawn as that octagon, less the circle, gives the same picture with fewer
// fragments: a fragment outside it reads zero alpha and leaves the target as it was.
struct CCSpriteOutline
{
    static constexpr int sides = 8;

    // False when the whole square can show (or nearly: cutting would not pay).
    bool trims = false;
    // The octagon's corners in texture coordinates, counter-clockwise; corner k lies between
    // the sides facing k x 45 and (k + 1) x 45 degrees.
    float corners[sides][2] = {};
    // No place that can show is nearer than this to (0.5, 0.5), in texture coordinates; 0 when
    // the octagon is drawn whole.
    float innerRadius = 0.0f;
    // The part of the square the outline covers, 0 to 1.
    float coveredFraction = 1.0f;
    // The smallest rectangle in texture coordinates (left, bottom, right, top) holding every
    // place that can show; the whole texture when the outline cannot cut it at all. A square
    // showing part of the texture is cut to it without any extra triangles.
    float bounds[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// From 8-bit alpha values: pixel (x, y) has its alpha at
// pixels[y * bytesPerLine + x * bytesPerPixel + alphaOffset]. Texels on the border can reach the
// opposite border through the repeat wrap, so a texture with alpha within two texels of its
// border is never trimmed.
CCSpriteOutline computeSpriteOutline(const unsigned char *pixels, int width, int height, int bytesPerLine,
                                     int bytesPerPixel, int alphaOffset);
