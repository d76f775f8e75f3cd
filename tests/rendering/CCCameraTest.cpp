#include "FakeRenderer.h"

#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCTouchInput.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCMathTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Distance from point p to the line through a with direction d.
float distanceToLine(const CCVector3 &p, const CCVector3 &a, const CCVector3 &d)
{
    return length(cross(p - a, normalised(d)));
}

float planeDistance(const CCCameraBase::Plane &plane, const CCVector3 &p)
{
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}
} // namespace

TEST(CCCamera, WidthSetsTheDistance)
{
    FakeRenderer renderer(400, 400);
    CCCameraAppUI camera;
    camera.setupViewport();
    EXPECT_NEAR(camera.heightPerUnit, 1.1547005f, 1e-6f);
    EXPECT_NEAR(camera.widthPerUnit, 1.1547005f, 1e-6f);

    camera.setCameraWidth(100.0f, false);
    EXPECT_NEAR(camera.offset.z, 86.60254f, 1e-3f);
    EXPECT_NEAR(camera.position.z, 86.60254f, 1e-3f);
    EXPECT_NEAR(camera.cameraHeight, 100.0f, 1e-3f);
    EXPECT_NEAR(camera.distanceForWidth(100.0f), 86.60254f, 1e-3f);
    EXPECT_NEAR(camera.widthAtDistance(86.60254f), 100.0f, 1e-3f);

    // A wide viewport sees more width per unit of distance, not more height.
    FakeRenderer wide(800, 400);
    CCCameraAppUI wideCamera;
    wideCamera.setupViewport();
    EXPECT_NEAR(wideCamera.widthPerUnit, 2.309401f, 1e-5f);
    wideCamera.setCameraHeight(50.0f, false);
    EXPECT_NEAR(wideCamera.offset.z, 50.0f / 1.1547005f, 1e-3f);
    EXPECT_NEAR(wideCamera.visibleWidth, 100.0f, 1e-3f);
}

TEST(CCCamera, OrbitAnglesMoveTheEye)
{
    FakeRenderer renderer(100, 100);
    CCCameraBase camera;
    camera.setLookAt(CCVector3{1, 2, 3});
    camera.setRotationX(90.0f);
    camera.setRotationZ(45.0f); // stored, never used for the eye
    camera.setOffset(CCVector3{0, 0, 10});
    EXPECT_NEAR(camera.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(camera.position.y, 2.0f - 10.0f, 1e-4f);
    EXPECT_NEAR(camera.position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(camera.unrotatedPosition.z, 13.0f, 1e-6f);

    camera.setRotationX(0.0f);
    camera.setRotationY(90.0f);
    camera.refreshPosition();
    EXPECT_NEAR(camera.position.x, 1.0f + 10.0f, 1e-4f);
    EXPECT_NEAR(camera.position.z, 3.0f, 1e-4f);
}

// A touch at the viewport centre picks along the view axis through the look-at point, for a
// viewport that covers only part of a non-square window.
TEST(CCCamera, PickRayThroughTheViewportCentreHitsTheLookAt)
{
    FakeRenderer renderer(640, 360);
    CCCameraAppUI camera;
    camera.setupViewport(0.25f, 0.1f, 0.5f, 0.8f);
    camera.setLookAt(CCVector3{10, 0, -5});
    camera.setRotationX(-35.0f);
    camera.setRotationY(20.0f);
    camera.setOffset(CCVector3{0, 0, 60});
    camera.update();

    ASSERT_TRUE(camera.project3D(0.5f, 0.5f));
    EXPECT_LT(distanceToLine(camera.lookAt, camera.rayStart, camera.rayDirection), 1e-2f);
    // The ray starts on the near plane, one unit from the eye, and heads towards the look-at.
    EXPECT_NEAR(length(camera.rayStart - camera.position), 1.0f, 1e-3f);
    EXPECT_GT(dot(camera.rayDirection, camera.lookAt - camera.position), 0.0f);
    const float largest = std::fmax(std::fabs(camera.rayDirection.x),
                                    std::fmax(std::fabs(camera.rayDirection.y), std::fabs(camera.rayDirection.z)));
    EXPECT_FLOAT_EQ(largest, 1.0f);

    // The look-at point is inside all six planes; a point behind the eye is not.
    for (const CCCameraBase::Plane &plane : camera.frustumPlanes)
    {
        EXPECT_GT(planeDistance(plane, camera.lookAt), 0.0f);
    }
    const CCVector3 behind = camera.position + (camera.position - camera.lookAt);
    EXPECT_LT(planeDistance(camera.frustumPlanes[CCCameraBase::PlaneNear], behind), 0.0f);

    // A touch to the right of centre picks to the right of the look-at, seen from the eye.
    ASSERT_TRUE(camera.project3D(0.9f, 0.5f));
    const CCVector3 towardLookAt = camera.lookAt - camera.position;
    const CCVector3 right = cross(towardLookAt, CCVector3{0, 1, 0});
    EXPECT_GT(dot(camera.rayDirection, right), 0.0f);
}

TEST(CCCamera, GroundPointFromATouch)
{
    FakeRenderer renderer(200, 200);
    CCCameraAppUI camera;
    camera.setupViewport();
    camera.setRotationX(-60.0f);
    camera.setLookAt(CCVector3{3, 0, 4});
    camera.setOffset(CCVector3{0, 0, 40});
    camera.update();

    CCVector3 ground{99, 99, 99};
    ASSERT_TRUE(camera.project3DY(0.5f, 0.5f, -1.0f, ground));
    EXPECT_NEAR(ground.x, 3.0f, 1e-2f);
    EXPECT_NEAR(ground.y, 0.0f, 1e-2f);
    EXPECT_NEAR(ground.z, 4.0f, 1e-2f);

    // A view along the horizon never reaches the ground: out stays as it was.
    CCCameraAppUI level;
    level.setupViewport();
    level.setOffset(CCVector3{0, 0, 10});
    level.update();
    CCVector3 untouched{7, 7, 7};
    EXPECT_FALSE(level.project3DY(0.5f, 0.5f, -1.0f, untouched));
    EXPECT_EQ(untouched.x, 7.0f);
}

TEST(CCCamera, TouchesAreCopiedIntoEachViewport)
{
    FakeRenderer renderer(800, 400);
    CCCameraBase left, right;
    left.setupViewport(0.0f, 0.0f, 0.5f, 1.0f);
    right.setupViewport(0.5f, 0.0f, 0.5f, 1.0f);

    CCTouchInput input;
    input.setScreenSize(800.0f, 400.0f);
    CCFrameTime frame{0.02f, 0.02f, 0.0f};
    input.mousePressed(CCPoint{600.0f, 100.0f}); // x 0.75, y 0.25 of the window
    input.mouseMoved(CCPoint{640.0f, 100.0f});   // 0.05 to the right

    left.copyTouches(input);
    right.copyTouches(input);
    EXPECT_NEAR(right.cameraTouches[0].position.x, 0.6f, 1e-5f);
    EXPECT_NEAR(right.cameraTouches[0].startPosition.x, 0.5f, 1e-5f);
    EXPECT_NEAR(right.cameraTouches[0].position.y, 0.25f, 1e-5f);
    EXPECT_NEAR(right.cameraTouches[0].frameDelta.x, 0.1f, 1e-5f);
    EXPECT_NEAR(left.cameraTouches[0].position.x, 1.6f, 1e-5f); // outside [0, 1] for the left one
    EXPECT_NE(right.cameraTouches[0].activeTouch, nullptr);

    // Ageing across frames, as each frame's copy sees it: the release is visible for two
    // frames (first with the touch still active), then the slot is empty.
    input.update(&frame);
    input.mouseReleased(CCPoint{640.0f, 100.0f});
    const struct
    {
        bool active;
        bool released;
    } frames[] = {{true, true}, {false, true}, {false, false}};
    for (const auto &expected : frames)
    {
        right.copyTouches(input);
        EXPECT_EQ(right.cameraTouches[0].activeTouch != nullptr, expected.active);
        EXPECT_EQ(right.cameraTouches[0].releasedTouch != nullptr, expected.released);
        EXPECT_NEAR(right.cameraTouches[0].releaseTotalDelta.x, 0.1f, 1e-5f);
        frame.lifetime += frame.realDelta;
        input.update(&frame);
    }
}

TEST(CCCamera, MatrixStackHoldsFifteenEntriesAndSurvivesOverflow)
{
    CCCameraBase camera;
    camera.setOffset(CCVector3{0, 0, 10});
    camera.update();
    const CCMatrix base = camera.top();
    for (int i = 0; i < 14; ++i)
    {
        camera.pushMatrix();
        camera.translate(1, 0, 0);
    }
    EXPECT_EQ(camera.matrixStackIndex, 14);
    EXPECT_EQ(camera.top().m[3][0], base.m[3][0] + 14.0f);

    // Deeper pushes share the top instead of writing past the stack; the pops balance them.
    camera.pushMatrix();
    camera.pushMatrix();
    EXPECT_EQ(camera.matrixStackIndex, 14);
    camera.popMatrix();
    camera.popMatrix();
    EXPECT_EQ(camera.matrixStackIndex, 14);
    for (int i = 0; i < 14; ++i)
    {
        camera.popMatrix();
    }
    EXPECT_EQ(camera.matrixStackIndex, 0);
    EXPECT_EQ(camera.top().m[3][0], base.m[3][0]);
    camera.popMatrix(); // one too many stays at the base
    EXPECT_EQ(camera.matrixStackIndex, 0);

    // multiply puts the given matrix first: a vertex meets it before the view.
    CCMatrix move;
    identity(move);
    translate(move, 0, 0, -5);
    camera.multiply(move);
    const CCVector3 p = transformPoint(camera.top(), CCVector3{0, 0, 0});
    const CCVector3 q = transformPoint(base, CCVector3{0, 0, -5});
    EXPECT_NEAR(p.z, q.z, 1e-5f);
}

TEST(CCCamera, InterpolationGlidesAndReportsArrival)
{
    FakeRenderer renderer(300, 300);
    CCCameraAppUI camera;
    camera.setupViewport();
    camera.setOffset(CCVector3{0, 0, 10});
    camera.update();
    EXPECT_TRUE(camera.interpolateCamera(0.02f, 1.5f));
    EXPECT_FALSE(camera.moved); // a snap is not a movement
    EXPECT_FALSE(camera.interpolateCamera(0.02f, 1.5f));

    bool arrived = false;
    camera.targetLookAt = CCVector3{10, 0, 0};
    camera.setCameraWidth(50.0f, true);
    camera.lookAtInterpolator.addCallback(new CCFunctionCallback([&arrived] { arrived = true; }));
    int frames = 0;
    while (camera.interpolateCamera(0.05f, 1.5f) && frames < 1000)
    {
        ++frames;
        if (frames == 1)
        {
            EXPECT_TRUE(camera.moved);
            // Retargeting dropped the callback added before the first step... so add it again.
            camera.lookAtInterpolator.addCallback(new CCFunctionCallback([&arrived] { arrived = true; }));
        }
    }
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(camera.lookAt.x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera.offset.z, 50.0f / camera.widthPerUnit, 1e-3f);
    EXPECT_NEAR(camera.visibleWidth, 50.0f, 1e-3f);
    EXPECT_NEAR(camera.position.x, 10.0f, 1e-4f);
}
