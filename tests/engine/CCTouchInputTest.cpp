/*
 * Feeds mouse and finger events into CCTouchInput and checks the touch slots that game code reads.
 * Events change a slot at once, while update() closes a frame: it adds to the held time, stores
 * the frame's movement in the history and moves a released slot on. After a release a slot shows
 * both its active and released touch, then only the released one, then neither. Positions and
 * movements are fractions of the screen, so the screen size has to be set before any event.
 */
#include "engine/CCTouchInput.h"
#include "engine/CCFrameTime.h"

#include <gtest/gtest.h>

namespace
{

// A 100 x 100 pixel view, so one pixel is 0.01 of the screen.
class CCTouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override { input.setScreenSize(100.0f, 100.0f); }

    // Plays one frame. The lifetime is advanced before update(), so history entries carry the time
    // at the end of the frame.
    void frame(float realDelta = 0.02f)
    {
        time.realDelta = realDelta;
        time.delta = realDelta;
        time.lifetime += realDelta;
        input.update(&time);
    }

    CCTouchInput input;
    CCFrameTime time;
};

TEST_F(CCTouchInputTest, ClickWithoutMovementIsSeenReleasedForTwoFrames)
{
    // A reference, so each check below sees the slot's current state.
    const CCScreenTouch &slot = input.screenTouches[0];
    input.mousePressed(CCPoint{20.0f, 30.0f});
    EXPECT_TRUE(input.anyTouchDown);
    EXPECT_FLOAT_EQ(slot.startPosition.x, 0.2f);
    EXPECT_FLOAT_EQ(slot.startPosition.y, 0.3f);
    frame();
    EXPECT_NE(slot.activeTouch, nullptr);
    EXPECT_EQ(slot.releasedTouch, nullptr);
    EXPECT_FLOAT_EQ(slot.heldTime, 0.02f);

    input.mouseReleased(CCPoint{20.0f, 30.0f});
    EXPECT_FALSE(input.anyTouchDown);
    // Released in this frame: both set, no movement.
    EXPECT_NE(slot.activeTouch, nullptr);
    // Both pointers name the same touch record, so code looking at either one can recognise a
    // click in this frame.
    EXPECT_EQ(slot.releasedTouch, slot.activeTouch);
    EXPECT_FLOAT_EQ(slot.totalDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(slot.releaseTotalDelta.y, 0.0f);
    EXPECT_FLOAT_EQ(slot.timeSinceRelease, 0.0f);
    frame();
    // Second frame: only the release remains.
    EXPECT_EQ(slot.activeTouch, nullptr);
    EXPECT_NE(slot.releasedTouch, nullptr);
    frame();
    EXPECT_EQ(slot.activeTouch, nullptr);
    EXPECT_EQ(slot.releasedTouch, nullptr);
    // Three frames have passed since the release, but only this one counts, hence 0.02 and not
    // 0.06.
    frame();
    // The time since the release counts once the release has been seen.
    EXPECT_FLOAT_EQ(slot.timeSinceRelease, 0.02f);
}

TEST_F(CCTouchInputTest, MovesWithinOneFrameAccumulateFrameDeltaIntoTotalDeltaEachTime)
{
    const CCScreenTouch &slot = input.screenTouches[0];
    input.mousePressed(CCPoint{10.0f, 50.0f});
    frame();
    input.mouseMoved(CCPoint{11.0f, 50.0f});
    input.mouseMoved(CCPoint{12.0f, 50.0f});
    EXPECT_NEAR(slot.frameDelta.x, 0.02f, 1e-6f);
    // Each move adds the frame's movement so far: 0.01 after the first and 0.02 after the second
    // make 0.03, although the pointer travelled only 0.02.
    EXPECT_NEAR(slot.totalDelta.x, 0.03f, 1e-6f);
    EXPECT_NEAR(slot.position.x, 0.12f, 1e-6f);
    frame();
    EXPECT_FLOAT_EQ(slot.frameDelta.x, 0.0f);
    // update() puts the finished frame at the front of the history and then starts the next one
    // from zero.
    EXPECT_NEAR(slot.deltaHistory[0].x, 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(slot.deltaHistory[0].time, time.lifetime);
    EXPECT_FLOAT_EQ(slot.deltaHistory[1].x, 0.0f); // the frame of the press

    input.mouseReleased(CCPoint{12.0f, 50.0f});
    EXPECT_NEAR(slot.releaseTotalDelta.x, 0.03f, 1e-6f);
}

TEST_F(CCTouchInputTest, MouseMoveWithoutPressChangesNothing)
{
    input.mouseMoved(CCPoint{40.0f, 40.0f});
    for (const CCScreenTouch &slot : input.screenTouches)
    {
        EXPECT_EQ(slot.activeTouch, nullptr);
        EXPECT_FLOAT_EQ(slot.position.x, 0.0f);
        EXPECT_FLOAT_EQ(slot.frameDelta.x, 0.0f);
    }
    EXPECT_FALSE(input.anyTouchDown);
}

TEST_F(CCTouchInputTest, ThirdFingerIsIgnoredWhileTwoSlotsAreHeld)
{
    // Each point holds a finger id and its pixel position. The ids are neither consecutive nor
    // slot numbers.
    const CCTouchPoint began[] = {{7, 10.0f, 10.0f}, {9, 20.0f, 20.0f}, {11, 30.0f, 30.0f}};
    input.touchesBegan(began, 3);
    EXPECT_TRUE(input.anyTouchDown);
    EXPECT_EQ(input.screenTouches[0].activeTouch, &input.deviceTouches[0]);
    EXPECT_EQ(input.screenTouches[1].activeTouch, &input.deviceTouches[1]);
    EXPECT_EQ(input.deviceTouches[0].id, 7);
    EXPECT_EQ(input.deviceTouches[1].id, 9);
    EXPECT_FLOAT_EQ(input.screenTouches[1].startPosition.x, 0.2f);

    // Moves go to the slot holding the id; the third finger's move is dropped.
    const CCTouchPoint moved[] = {{11, 90.0f, 90.0f}, {9, 25.0f, 20.0f}};
    input.touchesMoved(moved, 2);
    // Still at its start, so the dropped move of finger 11 did not spill over into slot 0.
    EXPECT_FLOAT_EQ(input.screenTouches[0].position.x, 0.1f);
    EXPECT_NEAR(input.screenTouches[1].position.x, 0.25f, 1e-6f);
    EXPECT_NEAR(input.screenTouches[1].frameDelta.x, 0.05f, 1e-6f);

    // Takes no ids and releases both held slots together.
    input.touchesEnded();
    EXPECT_EQ(input.screenTouches[0].releasedTouch, &input.deviceTouches[0]);
    EXPECT_EQ(input.screenTouches[1].releasedTouch, &input.deviceTouches[1]);
    // One frame clears the active touch and the next the released one; only then is a slot free.
    frame();
    frame();
    // Free again: a new finger takes slot 0 and the first free device record.
    const CCTouchPoint again[] = {{12, 50.0f, 50.0f}};
    input.touchesBegan(again, 1);
    EXPECT_EQ(input.screenTouches[0].activeTouch, &input.deviceTouches[0]);
    EXPECT_EQ(input.deviceTouches[0].id, 12);
}

TEST(CCScreenTouch, AverageRecentDeltaUsesOnlyTheLastQuarterSecond)
{
    struct Case
    {
        const char *name;
        // Index 0 is the newest frame.
        float times[3];
        float xs[3];
        float expected;
    };
    // With a quarter second as the window, entries from before 9.75 are stale.
    const float now = 10.0f;
    // In the first row (0.03 + 0.06 + 0.09) / 3 = 0.06. In the second, the entry at 9.5 stops the
    // walk, so the one at 9.9 behind it is left out although it is recent.
    const Case cases[] = {
        {"three recent frames are averaged", {9.95f, 9.9f, 9.85f}, {0.03f, 0.06f, 0.09f}, 0.06f},
        {"a stale entry ends the walk", {9.95f, 9.5f, 9.9f}, {0.02f, 0.5f, 0.5f}, 0.02f},
        {"a single recent frame is returned as it is", {9.9f, 9.0f, 8.0f}, {0.04f, 1.0f, 1.0f}, 0.04f},
        {"nothing recent gives zero", {9.7f, 9.6f, 9.5f}, {0.04f, 1.0f, 1.0f}, 0.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CCScreenTouch touch;
        for (int i = 0; i < CCScreenTouch::historySize; ++i)
        {
            // The large movement would show up clearly in the result if one of these entries were
            // averaged in.
            touch.deltaHistory[i] = CCTouchHistoryEntry{1.0f, 5.0f, 5.0f}; // long ago
        }
        for (int i = 0; i < 3; ++i)
        {
            // y mirrors x, so one expected number checks both axes and the sign.
            touch.deltaHistory[i] = CCTouchHistoryEntry{c.times[i], c.xs[i], -c.xs[i]};
        }
        const CCPoint average = touch.averageRecentDelta(now);
        EXPECT_NEAR(average.x, c.expected, 1e-6f);
        EXPECT_NEAR(average.y, -c.expected, 1e-6f);
    }
}

TEST(CCTouchMovementTolerance, IsATenthOfTwiceTheDpiPerScreenAxis)
{
    // The base is static and shared by all instances, so it has to be put back at the end or later
    // tests would run with this one.
    CCTouchInput::setTouchMovementToleranceBase(192.0f, 96.0f); // 96 x 48 dpi
    CCTouchInput input;
    input.setScreenSize(640.0f, 400.0f);
    input.refreshTouchMovementTolerance();
    // A tenth of 192 is 19.2 pixels, divided by the 640-pixel width: 0.03 of the screen.
    // Vertically it is 9.6 / 400 = 0.024.
    EXPECT_NEAR(touchMovementTolerance.x, 19.2f / 640.0f, 1e-7f);
    EXPECT_NEAR(touchMovementTolerance.y, 9.6f / 400.0f, 1e-7f);
    CCTouchInput::setTouchMovementToleranceBase(30.0f, 30.0f); // back to the 3-pixel start value
}

} // namespace
