/*
 * Checks when CCRenderable rebuilds its model matrix and what that matrix does to a point, then
 * how CCModelBase keeps its child models and colour. Setters mark the matrix dirty;
 * refreshModelMatrix() rebuilds it and marks the world matrix in turn. Both classes hold data that
 * destruct() releases, so the tests look for null pointers and an empty list afterwards.
 */
#include "rendering/CCRenderable.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCModelBase.h"

#include <gtest/gtest.h>

TEST(CCRenderable, RotationsWrapIntoOneTurn)
{
    const struct
    {
        // The result must lie in [0, 360), so a full turn gives 0. 10 - 730 = -720 is two whole
        // turns back, also 0; 1e7 is 27777 turns (9999720) plus 280, too many for a wrap that
        // corrects by a single turn.
        float start, delta, expected;
    } cases[] = {{0, 370, 10}, {0, -10, 350}, {350, 20, 10}, {10, -730, 0}, {0, 360, 0}, {90, 0, 90}, {0, 1e7f, 280}};
    for (const auto &c : cases)
    {
        CCRenderable r;
        r.rotation.y = c.start;
        r.rotateY(c.delta);
        EXPECT_NEAR(r.rotation.y, c.expected, 1e-2f) << c.start << " + " << c.delta;
        EXPECT_GE(r.rotation.y, 0.0f);
        EXPECT_LT(r.rotation.y, 360.0f);
    }
}

TEST(CCRenderable, ModelMatrixIsTranslateScaleRotate)
{
    CCRenderable r;
    r.setPosition(1, 2, 3);
    r.setScale(2, 2, 2);
    r.setRotationY(90);
    EXPECT_TRUE(r.updateModelMatrix);
    // Cleared by hand so that the check below can see refreshModelMatrix() set it.
    r.updateWorldMatrix = false;
    r.refreshModelMatrix();
    EXPECT_FALSE(r.updateModelMatrix);
    EXPECT_TRUE(r.updateWorldMatrix);

    // (1, 0, 0): rotated to (0, 0, -1) (the engine's rotations are negated), scaled to
    // (0, 0, -2), moved to (1, 2, 1).
    const CCVector3 p = transformPoint(r.modelMatrix, CCVector3{1, 0, 0});
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);

    // Nothing changes the matrix until something marks it dirty.
    r.position.x = 50;
    r.refreshModelMatrix();
    EXPECT_NEAR(transformPoint(r.modelMatrix, CCVector3{0, 0, 0}).x, 1.0f, 1e-5f);
    r.translate(1, 0, 0);
    r.refreshModelMatrix();
    // The direct write of 50 shows up together with the translation of 1.
    EXPECT_NEAR(transformPoint(r.modelMatrix, CCVector3{0, 0, 0}).x, 51.0f, 1e-5f);

    EXPECT_EQ(r.positionPtr, &r.position);
    r.destruct();
    EXPECT_EQ(r.scale, nullptr);
}

TEST(CCModelBase, ChildrenAndColours)
{
    CCModelBase parent;
    CCModelBase *a = new CCModelBase(), *b = new CCModelBase(), *c = new CCModelBase();
    parent.addModel(a);
    parent.addModel(b);
    // Index 0 inserts at the front, giving the order c, a, b.
    parent.addModel(c, 0);
    ASSERT_EQ(parent.models.count(), 3);
    EXPECT_EQ(parent.models.get(0), c);
    EXPECT_EQ(parent.models.get(1), a);
    parent.removeModel(a);
    EXPECT_EQ(parent.models.count(), 2);
    delete a;

    EXPECT_EQ(parent.colour, nullptr);
    // There is no colour until one is set; setting the alpha alone creates one whose red is 1.
    parent.setColourAlpha(0.25f);
    ASSERT_NE(parent.colour, nullptr);
    EXPECT_EQ(parent.colour->red, 1.0f);
    EXPECT_EQ(parent.colour->alpha, 0.25f);
    parent.setColour(CCColour{0.5f, 0.5f, 0.5f, 1.0f});
    parent.setColourAlpha(0.75f);
    EXPECT_EQ(parent.colour->red, 0.5f);
    EXPECT_EQ(parent.colour->alpha, 0.75f);
    EXPECT_STREQ(parent.shader, "basic");
    parent.destruct();
    EXPECT_EQ(parent.models.count(), 0);
    EXPECT_EQ(parent.colour, nullptr);
}
