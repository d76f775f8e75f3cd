// Blended squares gathered into runs must give the picture drawing them one by one gives: runs
// keep the order wherever squares overlap, split on a change of texture or switches, and leave
// alone what cannot be gathered.
#include "GLTestContext.h"
#include "TestCamera.h"

#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCSquareBatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Draws each case twice from the same primitives, once square by square and once between
// CCBeginSquareBatching and CCEndSquareBatching, then compares the grabbed pictures and the count
// of gathered draws. The test body builds one primitive per Square; drawAll pairs them by index
// and applies colour, switches and position itself. Both passes set the same state over the same
// opaque floor, so gathering is the only difference.
constexpr int kView = 96;

// Opaque halves of two colours, so that a shifted coordinate or a swapped pair shows.
QImage halves(QRgb left, QRgb right)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            image.setPixel(x, y, x < 4 ? left : right);
        }
    }
    return image;
}

struct Square
{
    int texture;      // 0 or 1
    float x, y, z;    // centre
    float size;       // full width
    CCColour colour;  // alpha below 1: blending order shows
    bool depthTest;   // tested against the opaque floor, without depth writes
    bool writesDepth; // an opaque-style square: never gathered
};

struct Case
{
    const char *name;
    std::vector<Square> squares;
    int draws; // draw calls the gathered run makes
};

QImage drawAll(GLTestContext &gl, const std::vector<std::unique_ptr<CCPrimitiveSquare>> &prims, const Case &test,
               CCPrimitiveSquare &floor, bool gather, int &draws)
{
    gl.renderer->clear();
    TestCamera view(2.0f);
    CCDisableBlend();
    CCEnableDepthTest();
    CCSetDepthWrite(true);
    CCSetColour(CCColour{1, 1, 1, 1});
    // Drawn before gathering starts, with blending off and depth writes on, so the floor joins no
    // run and its depth is in place for the tested squares.
    floor.render();
    if (gather)
    {
        CCBeginSquareBatching();
    }
    CCResetSquareBatchDraws();
    CCEnableBlend();
    for (std::size_t i = 0; i < test.squares.size(); ++i)
    {
        const Square &s = test.squares[i];
        s.depthTest ? CCEnableDepthTest() : CCDisableDepthTest();
        CCSetDepthWrite(s.writesDepth);
        CCSetColour(s.colour);
        // The matrix is popped right after render() and the next square changes colour and
        // switches, so a gathered square must keep what was current at its own render() call.
        gCurrentCamera->pushMatrix();
        gCurrentCamera->translate(s.x, s.y, s.z);
        prims[i]->render();
        gCurrentCamera->popMatrix();
    }
    if (gather)
    {
        // Ended before the count is read and the picture grabbed, so that a run still open is in
        // both.
        CCEndSquareBatching();
    }
    draws = CCSquareBatchDraws();
    // Each case ends on a square with depth writes off, and glClear leaves depth untouched while
    // they are off, so they go back on before the next pass clears.
    CCSetDepthWrite(true);
    CCDisableBlend();
    return gl.grab();
}
} // namespace

TEST(CCSquareBatchGL, GatheredSquaresDrawTheSamePictureInFewerDraws)
{
    GLTestContext gl(kView, kView);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(gl.writeImage("Resources/Textures/a.png", halves(qRgb(250, 30, 20), qRgb(20, 200, 40))));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/b.png", halves(qRgb(30, 40, 230), qRgb(240, 220, 30))));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/floor.png", halves(qRgb(90, 90, 90), qRgb(160, 120, 60))));
    const char *paths[] = {"Resources/Textures/a.png", "Resources/Textures/b.png"};
    CCPrimitiveSquare floor;
    floor.setupZFacing(2.0f, 2.0f, -0.5f);
    floor.setTexture("Resources/Textures/floor.png", ResourcePackage, false, true, false);

    const CCColour red{1.0f, 0.6f, 0.6f, 0.6f}, blue{0.5f, 0.7f, 1.0f, 0.45f};
    // In the first case the second square spans y 0.25 to 0.75 and the third -0.75 to -0.25, so
    // the third can move ahead to join the first: 2 draws. In the second case they span x -0.3 to
    // 0.5 and -0.1 to 0.7, so the third must wait: 3 draws. In the fourth the depth writer is not
    // counted, and at z 0.2 it hides the later square at 0.1 where they overlap.
    const Case cases[] = {
        {"apart: the third joins the first",
         {{0, -0.6f, 0.5f, 0, 0.5f, red, false, false},
          {1, 0.6f, 0.5f, 0, 0.5f, blue, false, false},
          {0, -0.6f, -0.5f, 0, 0.5f, blue, false, false}},
         2},
        {"overlapping: the third stays after the second",
         {{0, -0.2f, 0, 0, 0.8f, red, false, false},
          {1, 0.1f, 0, 0, 0.8f, blue, false, false},
          {0, 0.3f, 0.1f, 0, 0.8f, red, false, false}},
         3},
        {"same texture, depth test switched: split",
         {{0, -0.5f, 0, 0, 0.6f, red, true, false}, {0, 0.5f, 0, 0, 0.6f, blue, false, false}},
         2},
        {"a square writing depth is drawn on its own, in its place",
         {{0, -0.2f, 0, 0, 0.8f, red, false, false},
          {1, 0.1f, 0, 0.2f, 0.8f, blue, true, true},
          {0, 0.2f, 0, 0.1f, 0.8f, red, true, false}},
         2},
        {"behind the floor: tested away in both",
         {{1, 0, 0, -0.8f, 1.0f, blue, true, false}, {1, 0.4f, 0.4f, 0, 0.6f, red, true, false}},
         1},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<std::unique_ptr<CCPrimitiveSquare>> prims;
        for (const Square &s : test.squares)
        {
            prims.push_back(std::make_unique<CCPrimitiveSquare>());
            prims.back()->setupZFacing(s.size, s.size);
            // Loaded at once, since a load held back by the throttle could draw white in one pass
            // and the image in the other.
            prims.back()->setTexture(paths[s.texture], ResourcePackage, false, true, false);
        }
        int drawsOneByOne = 0, drawsGathered = 0;
        const QImage oneByOne = drawAll(gl, prims, test, floor, false, drawsOneByOne);
        const QImage gathered = drawAll(gl, prims, test, floor, true, drawsGathered);
        EXPECT_EQ(drawsOneByOne, 0);
        EXPECT_EQ(drawsGathered, test.draws);
        EXPECT_TRUE(gathered == oneByOne);
    }
}
