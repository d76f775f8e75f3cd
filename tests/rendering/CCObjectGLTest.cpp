#include "GLTestContext.h"
#include "TestCamera.h"

#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCRenderState.h"
#include "scene/CCObject.h"

#include <gtest/gtest.h>

namespace
{
CCObject *squareObject(float size, const CCColour &colour)
{
    CCObject *object = new CCObject();
    object->model = new CCModelBase();
    CCPrimitiveSquare *square = new CCPrimitiveSquare();
    square->setupZFacing(size, size);
    object->model->addPrimitive(square);
    object->model->setColour(colour);
    return object;
}

// One engine pass over one object: the opaque part, then the transparent part.
void renderPass(CCObject &object, CCCameraBase &camera)
{
    CCDisableBlend();
    CCEnableDepthTest();
    object.render(&camera, false);
    CCEnableBlend();
    CCDisableDepthTest();
    object.render(&camera, true);
}
} // namespace

TEST(CCObjectGL, TransparentChildOverOpaqueParent)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    gl.renderer->clear();
    TestCamera view(4.0f);

    CCObject *parent = squareObject(2.0f, CCColour{1, 0, 0, 1});
    parent->setPosition(1.0f, 0.0f, 0.0f);
    CCObject *child = squareObject(1.0f, CCColour{0, 0, 1, 0.5f});
    // Behind the parent in depth, but transparent models are drawn without depth testing.
    child->setPosition(-1.0f, 0.0f, -0.5f);
    child->setTransparent(true);
    parent->addChild(child);
    EXPECT_TRUE(parent->transparentParent);
    EXPECT_FALSE(parent->transparent);

    renderPass(*parent, view.camera);
    // The child is centred on x = 0 in the world (the parent's transform applies); the parent
    // spans 0 to 2. Half blue over red where they overlap, over black left of the parent (the
    // framebuffer's alpha blends too: 0.5 x 0.5 + 1 x 0.5).
    EXPECT_TRUE(pixelNear(gl.pixel(36, 32), CCColour{0.5f, 0, 0.5f, 0.75f}, 4));
    EXPECT_TRUE(pixelNear(gl.pixel(28, 32), CCColour{0, 0, 0.5f, 0.75f}, 4));
    EXPECT_TRUE(pixelNear(gl.pixel(52, 32), CCColour{1, 0, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(4, 32), CCColour{0, 0, 0, 1}));
    EXPECT_EQ(view.camera.matrixStackIndex, 0);

    // readDepth back on: now the parent in front hides the child.
    gl.renderer->clear();
    view.begin();
    child->readDepth = true;
    renderPass(*parent, view.camera);
    EXPECT_TRUE(pixelNear(gl.pixel(36, 32), CCColour{1, 0, 0, 1}));

    parent->destruct();
    delete parent;
}
