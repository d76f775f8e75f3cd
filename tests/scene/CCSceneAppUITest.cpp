// The UI scene's standard touch behaviour: drag, swipe with overscroll, rotation, scroll limits,
// touches from other viewports, camera refresh. Headless: touches are handed to the scene as
// the camera's copies would be.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSceneEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCTouchInput.h"
#include "rendering/CCCameraAppUI.h"
#include "scene/CCSceneAppUI.h"

namespace
{
class ListScene : public CCSceneAppUI
{
public:
    // A long list: the look-at may rest between y = -200 and y = 0.
    void updateScrollLimits() override
    {
        scrollLimitMaxY = 0.0f;
        scrollLimitMinY = -200.0f;
    }
    // Snap back inside the limits.
    void lockCameraView() override
    {
        if (releaseScrolling)
        {
            return;
        }
        CCVector3 &target = camera->targetLookAt;
        target.y = std::min(std::max(target.y, scrollLimitMinY), scrollLimitMaxY);
        camera->updating = true;
    }
    int released = 0;
    int lost = 0;
    bool touchReleased(CCScreenTouch &touch, CCTouchAction action) override
    {
        (action == CCTouchReleased ? released : lost)++;
        return CCSceneAppUI::touchReleased(touch, action);
    }
};

const int finger1 = 1;
const int finger2 = 2;

class SceneAppUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        touchMovementTolerance = CCPoint{0.02f, 0.02f};
        scene = new ListScene();
        engine.addScene(scene);
        // Settle the camera at its first target.
        camera = scene->camera;
        camera->setOffset(camera->targetOffset);
        camera->setLookAt(camera->targetLookAt);
        second.timeSinceRelease = 1.0f;
        time.delta = time.realDelta = 0.02f;
    }

    // One frame of a held touch that began at (0.5, 0.5) and has moved by total so far.
    void hold(float frameX, float frameY)
    {
        if (!first.activeTouch)
        {
            first = CCScreenTouch();
            first.activeTouch = &finger1;
            first.startPosition = first.position = CCPoint{0.5f, 0.5f};
        }
        first.frameDelta = CCPoint{frameX, frameY};
        first.totalDelta.x += frameX;
        first.totalDelta.y += frameY;
        first.position = CCPoint{0.5f + first.totalDelta.x, 0.5f + first.totalDelta.y};
        first.heldTime += 0.02f;
        handled = scene->handleScreenTouches(first, second, &time);
    }
    void release()
    {
        first.releasedTouch = first.activeTouch;
        first.frameDelta = CCPoint{};
        handled = scene->handleScreenTouches(first, second, &time);
        first.activeTouch = nullptr;
    }

    CCManualFrameClock clock;
    TestSceneEngine engine{&clock};
    ListScene *scene = nullptr;
    CCCameraAppUI *camera = nullptr;
    CCScreenTouch first;
    CCScreenTouch second;
    CCFrameTime time;
    bool handled = false;
};
} // namespace

TEST_F(SceneAppUITest, SetupGivesTheSceneAFullScreenCameraOfWidth100)
{
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(engine.cameras.count(), 1);
    EXPECT_FLOAT_EQ(camera->cameraWidth, 100.0f);
    EXPECT_FLOAT_EQ(camera->viewportWidth, 1.0f);
    EXPECT_FLOAT_EQ(scene->scrollLimitMinY, -200.0f);
}

TEST_F(SceneAppUITest, VerticalDragFollowsTheFingerAtHalfSpeedBeyondALimit)
{
    hold(0.0f, 0.0f);
    EXPECT_FALSE(handled); // a press on no tile is left to the scenes behind
    EXPECT_FALSE(scene->dragging);

    // Below the tolerance nothing moves.
    hold(0.0f, 0.01f);
    EXPECT_FALSE(scene->dragging);
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, 0.0f);

    // Past it the drag starts; this frame's 0.02 and the whole 0.03 so far make the first step.
    hold(0.0f, 0.02f);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(scene->dragging);
    EXPECT_TRUE(scene->verticalDrag);
    const float height = camera->visibleHeight;
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, 0.05f * height);

    // The target is above the upper limit now: further movement counts half.
    hold(0.0f, 0.1f);
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, 0.05f * height + 0.05f * height);

    // Held too long for a swipe: the release snaps the view back inside the limits.
    first.heldTime = 1.0f;
    release();
    EXPECT_FALSE(handled);
    EXPECT_EQ(scene->released, 1);
    EXPECT_FALSE(scene->dragging);
    EXPECT_EQ(scene->currentTouch, nullptr);
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, 0.0f);
}

TEST_F(SceneAppUITest, QuickVerticalSwipeCoastsWithSoftenedCappedOverscroll)
{
    engine.time.lifetime = 10.0f;
    hold(0.0f, 0.06f);
    hold(0.0f, 0.06f);
    ASSERT_TRUE(scene->verticalDrag);
    const float before = camera->targetLookAt.y;
    // Recent per-frame movement of 0.2 each: far past the upper limit at 0.
    for (int i = 0; i < 3; ++i)
    {
        first.deltaHistory[i] = CCTouchHistoryEntry{9.9f, 0.0f, 0.2f};
    }
    release();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(scene->releaseScrolling);
    const float raw = 0.2f * camera->visibleHeight * 5.0f + before;
    const float cap = camera->halfVisibleHeight * 0.5f;
    ASSERT_GT(raw - raw * 0.25f, cap); // this swipe is strong enough to hit the cap
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, cap);

    // A gentle swipe downwards past the lower limit is only softened by a quarter.
    scene->releaseScrolling = false;
    camera->targetLookAt.y = -200.0f;
    first = CCScreenTouch();
    hold(0.0f, -0.06f);
    hold(0.0f, -0.06f);
    for (int i = 0; i < 3; ++i)
    {
        first.deltaHistory[i] = CCTouchHistoryEntry{9.9f, 0.0f, -0.01f};
    }
    const float start = camera->targetLookAt.y;
    release();
    const float y = -0.01f * camera->visibleHeight * 5.0f + start;
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, y - (y + 200.0f) * 0.25f);

    // Once the camera has coasted to a stop it snaps back inside.
    CCFrameTime step;
    step.delta = step.realDelta = 0.06f;
    for (int i = 0; i < 400 && scene->releaseScrolling; ++i)
    {
        scene->updateCamera(&step);
    }
    EXPECT_FALSE(scene->releaseScrolling);
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, -200.0f);
}

TEST_F(SceneAppUITest, HorizontalSwipeMovesHalfAView)
{
    hold(0.05f, 0.0f);
    ASSERT_FALSE(scene->verticalDrag);
    const float x = camera->targetLookAt.x;
    first.totalDelta.x = -0.15f;
    release();
    EXPECT_TRUE(handled);
    EXPECT_FLOAT_EQ(camera->targetLookAt.x, x + camera->halfVisibleWidth);
}

TEST_F(SceneAppUITest, TapOnNothingIsLeftToTheScenesBehind)
{
    hold(0.0f, 0.0f);
    release();
    EXPECT_FALSE(handled);
    EXPECT_EQ(scene->released, 1);
}

TEST_F(SceneAppUITest, SecondFingerEndsTheTouchAndRotatesWithinLimits)
{
    hold(0.0f, 0.0f);
    second = CCScreenTouch();
    second.activeTouch = &finger2;
    second.startPosition = CCPoint{0.6f, 0.6f};
    first.frameDelta = CCPoint{0.5f, -0.1f};
    EXPECT_TRUE(scene->handleScreenTouches(first, second, &time));
    EXPECT_EQ(scene->lost, 1);
    EXPECT_EQ(scene->currentTouch, &finger2);
    EXPECT_FLOAT_EQ(camera->rotation.y, -45.0f);
    EXPECT_FLOAT_EQ(camera->rotation.x, 18.0f);

    first.frameDelta = CCPoint{-0.1f, 0.5f};
    scene->handleScreenTouches(first, second, &time);
    EXPECT_FLOAT_EQ(camera->rotation.y, -27.0f);
    EXPECT_FLOAT_EQ(camera->rotation.x, -45.0f);
}

TEST_F(SceneAppUITest, TouchesFromOutsideTheViewportOrWhileRefreshingAreIgnored)
{
    first.activeTouch = &finger1;
    first.startPosition = first.position = CCPoint{1.2f, 0.5f};
    EXPECT_FALSE(scene->handleScreenTouches(first, second, &time));
    EXPECT_EQ(scene->currentTouch, nullptr);

    scene->refreshPending = true;
    camera->cameraTouches[0] = CCScreenTouch();
    camera->cameraTouches[0].activeTouch = &finger1;
    camera->cameraTouches[1].timeSinceRelease = 1.0f;
    EXPECT_FALSE(scene->handleTouches(&time));
    EXPECT_EQ(scene->currentTouch, nullptr);
}

TEST_F(SceneAppUITest, RefreshKeepsTheTopEdgeAndRunsOrientationCallbacks)
{
    int ran = 0;
    scene->orientationCallbacks.add(new CCFunctionCallback([&ran] { ++ran; }));
    // As if the window had been taller: the new view is shorter, so the centre moves down.
    camera->cameraHeight = camera->visibleHeight + 40.0f;
    const float y = camera->targetLookAt.y;
    scene->refreshCameraView();
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, y + 20.0f);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(scene->refreshPending);

    // The next camera update applies the limits and lets touches through again.
    CCFrameTime step;
    step.delta = step.realDelta = 0.06f;
    for (int i = 0; i < 400 && scene->refreshPending; ++i)
    {
        scene->updateCamera(&step);
    }
    EXPECT_FALSE(scene->refreshPending);
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, 0.0f);

    scene->cameraCentred = true;
    scene->refreshCameraView();
    EXPECT_FLOAT_EQ(camera->targetLookAt.y, 0.0f);
}
