// The collision debug views drawn into a real (offscreen) GL context: collision boxes (renderer
// debug bit 2) and the tree's occupied nodes (bit 4), checked by reading pixels back.
#include "GLTestContext.h"
#include "TestCamera.h"

#include "engine/CCEngine.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCRenderState.h"
#include "scene/CCCollideable.h"
#include "scene/CCOctree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

// A view 4 units wide at the origin on 64 pixels, from 3.46 units away: the face of a box of
// half size 1 nearest the camera (z = 1) has its vertical edges on columns 9.5 and 54.5.
constexpr int kLeftEdge = 10;
constexpr int kRightEdge = 54;

struct DebugView
{
    DebugView() : gl(64, 64)
    {
        if (gl.ok())
        {
            gl.renderer->clear();
            view = std::make_unique<TestCamera>(4.0f);
        }
    }
    ~DebugView()
    {
        view.reset();
        if (gl.ok())
        {
            gl.renderer->debugFlags = 0;
        }
    }
    // Any channel clearly lit along the vertical edge at column x, away from the corners.
    bool edgeLit(int x, int channel)
    {
        for (int dx = -2; dx <= 2; ++dx)
        {
            const GLTestContext::Pixel p = gl.pixel(x + dx, 24);
            const int value = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
            if (value > 100)
            {
                return true;
            }
        }
        return false;
    }
    GLTestContext gl;
    std::unique_ptr<TestCamera> view;
};

void saveForReview(GLTestContext &gl, const char *name)
{
    if (const char *dir = std::getenv("KORVELIN_SCREENSHOT_DIR"))
    {
        gl.grab().save(QString(dir) + "/" + name);
    }
}

} // namespace

TEST(CollisionDebugGL, CollisionBoxesAreOutlinedInRedOnlyWithTheirBit)
{
    DebugView debug;
    ASSERT_TRUE(debug.gl.ok());
    CCCollideable box;
    box.setCollisionBounds(1.0f);
    box.collideableType = CCCollisionInTree;
    box.setRotationY(30.0f); // the drawn box stays axis-aligned all the same

    box.render(&debug.view->camera, false);
    EXPECT_FALSE(debug.edgeLit(kLeftEdge, 0));

    debug.gl.renderer->debugFlags = 2;
    box.render(&debug.view->camera, false);
    saveForReview(debug.gl, "collision_box.png");
    EXPECT_TRUE(debug.edgeLit(kLeftEdge, 0));
    EXPECT_TRUE(debug.edgeLit(kRightEdge, 0));
    EXPECT_FALSE(debug.edgeLit(kLeftEdge, 1));
    // Inside the box nothing is filled.
    EXPECT_TRUE(pixelNear(debug.gl.pixel(32, 40), CCColour{0, 0, 0, 1}));
    EXPECT_EQ(debug.view->camera.matrixStackIndex, 0);

    // Out of the tree (bit 1 clear), no box.
    debug.gl.renderer->clear();
    debug.view->begin();
    box.collideableType = 0;
    box.render(&debug.view->camera, false);
    EXPECT_FALSE(debug.edgeLit(kLeftEdge, 0));
}

TEST(CollisionDebugGL, TreeViewOutlinesOccupiedNodesGreenWhenNearlyEmpty)
{
    DebugView debug;
    ASSERT_TRUE(debug.gl.ok());
    CCOctree node(nullptr, CCVector3{0, 0, 0}, 2.0f);
    CCCollideable box;
    box.setCollisionBounds(0.25f);
    addToTree(&node, &box);

    debug.gl.renderer->debugFlags = 4;
    renderTree(&node);
    saveForReview(debug.gl, "collision_tree.png");
    EXPECT_TRUE(debug.edgeLit(kLeftEdge, 1));
    EXPECT_TRUE(debug.edgeLit(kRightEdge, 1));
    EXPECT_FALSE(debug.edgeLit(kLeftEdge, 0));

    // An empty node draws nothing.
    removeFromTree(&box);
    debug.gl.renderer->clear();
    debug.view->begin();
    renderTree(&node);
    EXPECT_FALSE(debug.edgeLit(kLeftEdge, 1));
}
