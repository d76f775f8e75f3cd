// The outline a blended square is cut to must hold every place a visible texel can colour, or
// the cut square would lose part of the picture.
#include "rendering/CCSpriteOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// A power of two keeps divisions by the size exact in float, so positions built from whole and
// half texels carry no rounding error.
constexpr int kSize = 128;

// 32-bit texels with alpha in the fourth byte, as the texture loader hands them over.
std::vector<unsigned char> alphaImage(const std::function<bool(int, int)> &shows)
{
    std::vector<unsigned char> pixels(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            pixels[(y * kSize + x) * 4 + 3] = shows(x, y) ? 200 : 0;
        }
    }
    return pixels;
}

bool within(int x, int y, float cx, float cy, float inner, float outer)
{
    const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
    return d >= inner && d <= outer;
}

// Linear filtering lets texel (x, y) colour its square grown by half a texel on every side.
::testing::AssertionResult coversEveryVisibleTexel(const CCSpriteOutline &outline,
                                                   const std::vector<unsigned char> &pixels)
{
    const float texel = 1.0f / kSize;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            if (pixels[(y * kSize + x) * 4 + 3] == 0)
            {
                continue;
            }
            // The texel's own square runs from x to x + 1, so the grown one for x = 10 runs from
            // 9.5 to 11.5 texels. At the border it passes 0 or 1.
            const float left = (float(x) - 0.5f) * texel, right = (float(x) + 1.5f) * texel;
            const float bottom = (float(y) - 0.5f) * texel, top = (float(y) + 1.5f) * texel;
            const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
            for (const auto &p : corners)
            {
                // The outline's corners must run counter-clockwise (x right, y up), so that a
                // point inside has a cross product of zero or more against each side. Such an
                // outline is convex, so testing the square's four corners is enough to place the
                // whole square inside.
                for (int k = 0; k < CCSpriteOutline::sides; ++k)
                {
                    const float *a = outline.corners[k];
                    const float *b = outline.corners[(k + 1) % CCSpriteOutline::sides];
                    const float side = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
                    if (side < -1.0e-6f)
                    {
                        return ::testing::AssertionFailure() << "texel " << x << "," << y << " outside side " << k;
                    }
                }
            }
            // The square's nearest point to the centre (0.5, 0.5) is found by clamping 0 into its
            // range on each axis: a range of 0.1 to 0.12 gives 0.1, and one across 0 gives 0. No
            // part of the square may lie within the hole.
            const float nearX = std::fmax(left - 0.5f, std::fmin(0.0f, right - 0.5f));
            const float nearY = std::fmax(bottom - 0.5f, std::fmin(0.0f, top - 0.5f));
            if (std::hypot(nearX, nearY) < outline.innerRadius - 1.0e-6f)
            {
                return ::testing::AssertionFailure() << "texel " << x << "," << y << " inside the hole";
            }
        }
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(CCSpriteOutline, CoversWhatCanShowAndCutsTheRest)
{
    struct Case
    {
        const char *name;
        std::function<bool(int, int)> shows;
        // trims and cutToBounds are separate answers: "nearly the whole square" gets no outline
        // but is still cut to its bounds.
        bool trims;
        bool hole;
        bool cutToBounds;
    };
    const float c = kSize * 0.5f;
    // With radius 63 around 64, column 1 (centre 1.5, about 62.5 away) still shows and column 0
    // (63.5 away) does not; coming that close to the border is enough to keep the whole texture as
    // the bounds. An image with nothing visible keeps it too.
    const Case cases[] = {
        {"disc", [c](int x, int y) { return within(x, y, c, c, 0.0f, 40.0f); }, true, false, true},
        {"ring", [c](int x, int y) { return within(x, y, c, c, 36.0f, 60.0f); }, true, true, true},
        {"blob off the centre", [](int x, int y) { return within(x, y, 30.0f, 30.0f, 0.0f, 10.0f); }, true, false,
         true},
        {"near the border", [c](int x, int y) { return within(x, y, c, c, 0.0f, 63.0f); }, false, false, false},
        {"nearly the whole square", [](int x, int y) { return x > 2 && y > 2 && x < kSize - 3 && y < kSize - 3; },
         false, false, true},
        {"nothing", [](int, int) { return false; }, false, false, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::vector<unsigned char> pixels = alphaImage(test.shows);
        // Rows are 128 x 4 = 512 bytes long, with four bytes per texel and alpha at offset 3, as
        // alphaImage lays them out.
        const CCSpriteOutline outline = computeSpriteOutline(pixels.data(), kSize, kSize, kSize * 4, 4, 3);
        EXPECT_EQ(outline.trims, test.trims);
        EXPECT_EQ(outline.innerRadius > 0.0f, test.hole);
        if (outline.trims)
        {
            EXPECT_TRUE(coversEveryVisibleTexel(outline, pixels));
            EXPECT_LT(outline.coveredFraction, 0.9f);
            for (const auto &corner : outline.corners)
            {
                EXPECT_TRUE(corner[0] >= 0.0f && corner[0] <= 1.0f && corner[1] >= 0.0f && corner[1] <= 1.0f);
            }
        }
        // Alpha next to the border reaches the other side through the wrap, so only then is the
        // whole texture the bounds; otherwise they hold every place that can show, and no more.
        const float texel = 1.0f / kSize;
        const bool whole = outline.bounds[0] == 0.0f && outline.bounds[1] == 0.0f && outline.bounds[2] == 1.0f &&
                           outline.bounds[3] == 1.0f;
        EXPECT_EQ(whole, !test.cutToBounds);
        for (int y = 0; y < kSize && test.cutToBounds; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (pixels[(y * kSize + x) * 4 + 3] != 0)
                {
                    // ASSERT stops the test at the first texel outside instead of reporting
                    // thousands.
                    ASSERT_TRUE((x - 0.5f) * texel >= outline.bounds[0] && (x + 1.5f) * texel <= outline.bounds[2] &&
                                (y - 0.5f) * texel >= outline.bounds[1] && (y + 1.5f) * texel <= outline.bounds[3])
                        << x << "," << y;
                }
            }
        }
        if (test.cutToBounds)
        {
            // The bounds must save more than two texels of width. For columns 3 to 124 the visible
            // reach is 2.5 to 125.5, which is 123 texels, under the limit of 126.
            EXPECT_LT(outline.bounds[2] - outline.bounds[0], 1.0f - 2.0f * texel);
        }
    }
}
