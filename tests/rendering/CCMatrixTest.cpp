#include "rendering/CCMatrix.h"
#include "rendering/CCMathTypes.h"

#include <gtest/gtest.h>

namespace
{
CCMatrix fromRows(std::initializer_list<float> values)
{
    CCMatrix M;
    int i = 0;
    for (float v : values)
    {
        M.data()[i++] = v;
    }
    return M;
}

void expectNear(const CCMatrix &actual, const CCMatrix &expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual.data()[i], expected.data()[i], tolerance) << "element " << i;
    }
}

CCMatrix identityMatrix()
{
    CCMatrix M;
    identity(M);
    return M;
}

// A matrix with no special structure, so that aliasing and ordering mistakes show.
CCMatrix sample()
{
    return fromRows({2, 0.5f, -1, 0, 0.25f, 3, 0.75f, 0, -0.5f, 1, 1.5f, 0, 4, -2, 7, 1});
}
} // namespace

TEST(CCMatrix, RotateTurnsByTheNegatedAngle)
{
    CCMatrix M = identityMatrix();
    rotate(M, 90.0f, 0.0f, 1.0f, 0.0f);
    expectNear(M, fromRows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));

    // The row vector (1, 0, 0, 1) lands on (0, 0, -1, 1): a model facing -z turns to face -x.
    const CCVector3 p = transformPoint(M, CCVector3{1, 0, 0});
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, -1.0f, 1e-6f);
    const CCVector3 facing = transformPoint(M, CCVector3{0, 0, -1});
    EXPECT_NEAR(facing.x, -1.0f, 1e-6f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-6f);
}

TEST(CCMatrix, DegenerateInputsLeaveTheMatrixUnchanged)
{
    struct Case
    {
        const char *name;
        void (*apply)(CCMatrix &);
    };
    const Case cases[] = {
        {"rotate about a zero axis", [](CCMatrix &M) { rotate(M, 45.0f, 0, 0, 0); }},
        {"frustum with near 0", [](CCMatrix &M) { frustum(M, -1, 1, -1, 1, 0, 100); }},
        {"frustum with far below near", [](CCMatrix &M) { frustum(M, -1, 1, -1, 1, 10, 5); }},
        {"frustum with left = right", [](CCMatrix &M) { frustum(M, 1, 1, -1, 1, 1, 100); }},
        {"frustum with bottom above top", [](CCMatrix &M) { frustum(M, -1, 1, 1, -1, 1, 100); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CCMatrix M = sample();
        c.apply(M);
        expectNear(M, sample(), 0.0f);
    }
}

TEST(CCMatrix, TranslateScaleAndMultiply)
{
    CCMatrix M = identityMatrix();
    translate(M, 1, 2, 3);
    EXPECT_EQ(M.data()[12], 1.0f);
    EXPECT_EQ(M.data()[13], 2.0f);
    EXPECT_EQ(M.data()[14], 3.0f);

    // Translate equals multiply(M, T, M); scale multiplies rows.
    CCMatrix T = identityMatrix(), viaMultiply, translated = sample();
    translate(T, -3, 0.5f, 2);
    multiply(viaMultiply, T, sample());
    translate(translated, -3, 0.5f, 2);
    expectNear(translated, viaMultiply);

    CCMatrix scaled = sample();
    scale(scaled, 2, 3, 4);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_FLOAT_EQ(scaled.m[0][c], sample().m[0][c] * 2);
        EXPECT_FLOAT_EQ(scaled.m[1][c], sample().m[1][c] * 3);
        EXPECT_FLOAT_EQ(scaled.m[2][c], sample().m[2][c] * 4);
        EXPECT_FLOAT_EQ(scaled.m[3][c], sample().m[3][c]);
    }

    // Aliasing the result with either operand gives what a separate result gets.
    CCMatrix b = identityMatrix();
    rotate(b, 30, 1, 2, 3);
    translate(b, 5, -1, 2);
    CCMatrix separate, aliasA = sample(), aliasB = b;
    multiply(separate, sample(), b);
    multiply(aliasA, aliasA, b);
    multiply(aliasB, sample(), aliasB);
    expectNear(aliasA, separate, 0.0f);
    expectNear(aliasB, separate, 0.0f);

    // The first operand is met first: translate then rotate is not rotate then translate.
    const CCVector3 p = transformPoint(separate, CCVector3{1, 1, 1});
    const CCVector3 stepwise = transformPoint(b, transformPoint(sample(), CCVector3{1, 1, 1}));
    EXPECT_NEAR(p.x, stepwise.x, 1e-4f);
    EXPECT_NEAR(p.y, stepwise.y, 1e-4f);
    EXPECT_NEAR(p.z, stepwise.z, 1e-4f);
}

TEST(CCMatrix, FrustumMapsNearAndFarToTheClipRange)
{
    CCMatrix F = identityMatrix();
    frustum(F, -1, 1, -1, 1, 1, 100);
    // Points on the near and far planes straight ahead end up at depth -1 and +1.
    EXPECT_NEAR(transformPoint(F, CCVector3{0, 0, -1}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(transformPoint(F, CCVector3{0, 0, -100}).z, 1.0f, 1e-5f);
    // The near plane's right edge is at x = +1.
    EXPECT_NEAR(transformPoint(F, CCVector3{1, 0, -1}).x, 1.0f, 1e-5f);
}

TEST(CCMatrix, InverseAndTranspose)
{
    CCMatrix inverted, product;
    ASSERT_TRUE(inverse(inverted, sample()));
    multiply(product, sample(), inverted);
    expectNear(product, identityMatrix(), 1e-5f);

    // out may be the input.
    CCMatrix inPlace = sample();
    ASSERT_TRUE(inverse(inPlace, inPlace));
    expectNear(inPlace, inverted, 0.0f);

    CCMatrix t;
    transpose(t, sample());
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(t.m[r][c], sample().m[c][r]);
        }
    }
}

TEST(CCMatrix, SingularInverseFailsAndLeavesTheAdjugate)
{
    // A zero row: the determinant is 0.
    CCMatrix M = sample();
    M.m[1][0] = M.m[1][1] = M.m[1][2] = M.m[1][3] = 0.0f;
    CCMatrix out = identityMatrix();
    EXPECT_FALSE(inverse(out, M));
    // The adjugate satisfies M x adj(M) = det(M) x I = 0.
    CCMatrix product;
    multiply(product, M, out);
    expectNear(product, fromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1e-4f);
    // And it is not all zero: a scale of zero along one axis keeps the other axes' cofactors.
    CCMatrix flat = identityMatrix();
    scale(flat, 1, 0, 1);
    EXPECT_FALSE(inverse(out, flat));
    EXPECT_EQ(out.m[1][1], 1.0f);
    EXPECT_EQ(out.m[0][0], 0.0f);
}
