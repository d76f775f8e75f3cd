/*
 * Steps interpolators, a queue of moves and a timer by hand, then checks where the values land and
 * when the callbacks run; the angle and range helpers come last. The common pattern is that
 * update(step) returns true while there is work, including on the update that arrives. The
 * callbacks of the curves, the colour and vector interpolators and the timer wait for a later
 * update. Only the real-time timer test builds an engine; the other updater tests pass in each
 * step themselves. Several loops cap their frames, so an updater that never ends fails its test
 * instead of hanging it.
 */
#include "CoreTestEngine.h"

#include "engine/CCFrameTime.h"
#include "engine/CCInterpolatorCurves.h"
#include "engine/CCInterpolatorLinearColour.h"
#include "engine/CCInterpolatorListV3.h"
#include "engine/CCInterpolatorV3.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCScalarHelpers.h"
#include "engine/CCTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// One row of CurveTable: the share of the travel a curve should have covered at a quarter, half
// and all of its time.
struct CurveCase
{
    const char *name;
    // The factory hands every curve back as CCInterpolatorSin2Curve, so a row tests its own
    // formula only if calculatePercentage() is virtual.
    std::unique_ptr<CCInterpolatorSin2Curve> (*make)();
    float atQuarter, atHalf, atEnd;
};

template <typename T> std::unique_ptr<CCInterpolatorSin2Curve> make()
{
    return std::make_unique<T>();
}

TEST(CCInterpolatorCurves, CurveTable)
{
    // The expected shares follow formulas of the amount a. X2 gives a * a, so 0.25 becomes 0.0625;
    // X3 gives 1 - (1 - a)^3, so 0.25 becomes 1 - 0.421875 = 0.578125; Sin gives sin(a * pi / 2).
    // The Sin2 figures match sin(2a) / sin(2): at 0.25 that is 0.4794 / 0.9093 = 0.5272.
    const CurveCase cases[] = {
        {"Linear", make<CCInterpolatorLinear>, 0.25f, 0.5f, 1.0f},
        {"X2", make<CCInterpolatorX2Curve>, 0.0625f, 0.25f, 1.0f},
        {"X3", make<CCInterpolatorX3Curve>, 0.578125f, 0.875f, 1.0f},
        {"Sin", make<CCInterpolatorSinCurve>, 0.3826834f, 0.7071068f, 1.0f},
        {"Sin2", make<CCInterpolatorSin2Curve>, 0.5272487f, 0.9254135f, 1.0f},
    };
    for (const CurveCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CCInterpolatorSin2Curve> curve = c.make();
        // Setting amount directly checks the formula alone, apart from the timing that update()
        // adds further down.
        curve->amount = 0.0f;
        EXPECT_NEAR(curve->calculatePercentage(), 0.0f, 1e-6f);
        curve->amount = 0.25f;
        EXPECT_NEAR(curve->calculatePercentage(), c.atQuarter, 1e-5f);
        curve->amount = 0.5f;
        EXPECT_NEAR(curve->calculatePercentage(), c.atHalf, 1e-5f);
        curve->amount = 1.0f;
        EXPECT_NEAR(curve->calculatePercentage(), c.atEnd, 1e-4f);

        // A run through update() moves 0 -> 10 and settles on the target exactly.
        float value = 0.0f;
        // amount is still 1 from the check above, so setup() has to restart it at 0 or the
        // quarter-way value would be wrong.
        curve->setup(&value, 10.0f);
        curve->setDuration(0.5f);
        curve->update(0.125f); // a quarter of the way in time
        EXPECT_NEAR(value, c.atQuarter * 10.0f, 1e-4f);
        int frames = 0;
        while (curve->update(0.1f) && frames < 100)
        {
            ++frames;
        }
        // Compared exactly, while the formula's end value is only checked to 1e-4: the last update
        // has to store the target itself, not a computed share of the way.
        EXPECT_EQ(value, 10.0f);
    }
}

TEST(CCInterpolatorCurves, Sin2OvershootsThenSettles)
{
    float value = 0.0f;
    // No duration is set, so the peak time expected below holds only with a default of one second.
    CCInterpolatorSin2Curve curve(&value, 10.0f);
    float peak = 0.0f;
    float peakTime = 0.0f;
    float time = 0.0f;
    while (curve.update(0.005f))
    {
        time += 0.005f;
        if (value > peak)
        {
            peak = value;
            peakTime = time;
        }
    }
    // sin(2a) peaks where 2a = pi / 2, at a = 0.785, with 1 / 0.9093 = 1.0998 of the travel, about
    // 10.998 here. Steps of 0.005 s sample the peak closely enough for both tolerances.
    EXPECT_NEAR(peak, 11.0f, 0.01f);
    EXPECT_NEAR(peakTime, 0.785f, 0.01f);
    EXPECT_EQ(value, 10.0f);
}

TEST(CCInterpolatorCurves, CallbacksRunOnceAfterArrival)
{
    int fired = 0;
    float value = 2.0f;
    CCInterpolatorSin2Curve snapped(&value, 4.0f);
    // The lambda holds fired by reference, so fired is declared before the curve and outlives it.
    snapped.addCallback(new CCFunctionCallback([&fired] { fired++; }));
    snapped.setDuration(0.2f);
    EXPECT_TRUE(snapped.update(0.1f));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(snapped.update(0.1f)); // arrives (amount 1)
    EXPECT_EQ(fired, 0);
    while (snapped.update(0.1f))
    {
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(value, 4.0f);
    EXPECT_FALSE(snapped.update(0.1f));
    EXPECT_EQ(fired, 1);

    // A curve whose last step lands exactly on the target still runs its callbacks.
    float exact = 0.0f;
    CCInterpolatorLinear linear(&exact, 1.0f);
    linear.addCallback(new CCFunctionCallback([&fired] { fired++; }));
    EXPECT_TRUE(linear.update(0.5f));
    EXPECT_TRUE(linear.update(0.5f));
    EXPECT_EQ(exact, 1.0f);
    EXPECT_FALSE(linear.update(0.5f));
    // The counter is shared with the first curve, so 2 means the linear curve added exactly one
    // call.
    EXPECT_EQ(fired, 2);

    // Duration 0 arrives in one update; a null current leaves the curve idle.
    float instant = 0.0f;
    CCInterpolatorX3Curve zero(&instant, 3.0f);
    zero.setDuration(0.0f);
    // A step of 0 over a duration of 0 has to count as arrival; a plain division would give 0 / 0
    // and store NaN.
    EXPECT_TRUE(zero.update(0.0f));
    EXPECT_EQ(instant, 3.0f);
    CCInterpolatorLinear idle;
    idle.setup(nullptr, 5.0f);
    EXPECT_TRUE(idle.isIdle());
    EXPECT_FALSE(idle.update(0.1f));
}

TEST(CCInterpolatorLinearColour, MovesEachChannelAtMostSpeedPerSecond)
{
    CCColour colour{0.0f, 1.0f, 0.5f, 1.0f};
    CCInterpolatorLinearColour interpolator;
    interpolator.setDuration(0.5f);
    interpolator.setup(&colour, CCColour{1.0f, 0.0f, 0.5f, 0.0f});
    int fired = 0;
    interpolator.addCallback(new CCFunctionCallback([&fired] { fired++; }));
    // Each channel may change by 0.25 / 0.5 = 0.5 in this step: red rises from 0, green falls from
    // 1, and blue is already on its target.
    EXPECT_TRUE(interpolator.update(0.25f));
    EXPECT_FLOAT_EQ(colour.red, 0.5f);
    EXPECT_FLOAT_EQ(colour.green, 0.5f);
    EXPECT_FLOAT_EQ(colour.blue, 0.5f);
    EXPECT_TRUE(interpolator.update(1.0f)); // never passes the target
    EXPECT_EQ(colour.red, 1.0f);
    EXPECT_EQ(colour.alpha, 0.0f);
    // Here false comes one update before the callback, whereas the curves above return false in
    // the update that runs it. A caller that stopped at this first false would not see the
    // callback run.
    EXPECT_FALSE(interpolator.update(0.1f)); // nothing moved: stops updating
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(interpolator.update(0.1f));
    EXPECT_EQ(fired, 1);
}

TEST(CCInterpolatorV3, FiresWhenAllThreeAxesHaveStopped)
{
    CCVector3 position{0.0f, 5.0f, 0.0f};
    // y starts on its target, so an axis that is done from the beginning must not end the move or
    // fire the callback early.
    CCInterpolatorV3<CCInterpolatorLinear> interpolator(&position, CCVector3{2.0f, 5.0f, -4.0f});
    interpolator.speed = 2.0f; // doubles the step: 0.5 s duration
    int fired = 0;
    interpolator.addCallback(new CCFunctionCallback([&fired] { fired++; }));
    // The step counts as 0.25 * 2 = 0.5 of the way, which puts x at 1 and z at -2.
    EXPECT_TRUE(interpolator.update(0.25f));
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.z, -2.0f);
    int frames = 0;
    // The first pass arrives and still returns true; the second returns false and fires, which is
    // why frames ends at 1.
    while (interpolator.update(0.25f))
    {
        ++frames;
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(position.x, 2.0f);
    EXPECT_EQ(position.y, 5.0f);
    EXPECT_EQ(position.z, -4.0f);
}

using List = CCInterpolatorListV3<CCInterpolatorLinear>;

// The callback keeps a reference to log, so log must still exist whenever it runs. Only the
// pointer in name is copied, which is enough for the string literals passed here.
CCLambdaCallback *record(std::vector<std::string> &log, const char *name)
{
    return new CCFunctionCallback([&log, name] { log.emplace_back(name); });
}

TEST(CCInterpolatorListV3, PlaysStepsInOrderWithTheirCallbacks)
{
    CCVector3 position;
    std::vector<std::string> log;
    List list;
    list.setDuration(0.5f);
    EXPECT_TRUE(list.pushV3(&position, CCVector3{1, 0, 0}, false, record(log, "a")));
    EXPECT_TRUE(list.pushV3(&position, CCVector3{1, 1, 0}, false, record(log, "b")));
    EXPECT_TRUE(list.pushV3(&position, CCVector3{1, 1, 1}, false, record(log, "c")));
    EXPECT_EQ(list.getTarget().z, 1.0f);

    std::vector<std::string> positions;
    int frames = 0;
    while (list.update(0.25f) && frames < 50)
    {
        ++frames;
        // Catches the first frame on which a's callback has run. y is still 0 there, so the update
        // that finishes a does not also move b.
        if (log.size() == 1 && positions.empty())
        {
            // Step b starts from where a ended, not from where b was queued.
            positions.push_back(std::to_string(position.x) + "," + std::to_string(position.y));
        }
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], "1.000000,0.000000");
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 1.0f);
    EXPECT_EQ(position.z, 1.0f);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(list.update(0.25f));
}

TEST(CCInterpolatorListV3, PushWithAndWithoutReplace)
{
    CCVector3 position;
    std::vector<std::string> log;
    List list;
    list.setDuration(1.0f);

    // Same target twice without replace: one step; the second callback joins it.
    EXPECT_TRUE(list.pushV3(&position, CCVector3{1, 0, 0}, false, record(log, "first")));
    // False means the target was already queued and no step was added; the callback is still kept
    // and runs with that step.
    EXPECT_FALSE(list.pushV3(&position, CCVector3{1, 0, 0}, false, record(log, "again")));
    EXPECT_EQ(list.queue.count(), 1);

    // Replace toward a new target drops the queued step; its callbacks never run.
    EXPECT_TRUE(list.pushV3(&position, CCVector3{2, 0, 0}, false, record(log, "two")));
    // No update has run yet, so the dropped steps never move position, and neither \"first\",
    // \"again\" nor \"two\" reaches the log.
    EXPECT_TRUE(list.pushV3(&position, CCVector3{0, 3, 0}, true, record(log, "three")));
    EXPECT_EQ(list.queue.count(), 1);
    EXPECT_EQ(list.getTarget().y, 3.0f);

    // Replace toward a target already queued keeps only the matching step.
    EXPECT_TRUE(list.pushV3(&position, CCVector3{4, 0, 0}, false, record(log, "four")));
    // The queue holds the step to (0, 3, 0) and then this target. The earlier one is dropped, and
    // the surviving step carries both callbacks, run in the order they were added.
    EXPECT_FALSE(list.pushV3(&position, CCVector3{4, 0, 0}, true, record(log, "four again")));
    ASSERT_EQ(list.queue.count(), 1);
    EXPECT_EQ(list.getTarget().x, 4.0f);

    while (list.update(0.5f))
    {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"four", "four again"}));
    EXPECT_EQ(position.x, 4.0f);

    // Already there: nothing queued, the callback runs at once.
    EXPECT_TRUE(list.pushV3(&position, CCVector3{4, 0, 0}, false, record(log, "there")));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(log.back(), "there");
}

TEST(CCInterpolatorListV3, CompletionCallbackMayReplaceTheQueue)
{
    CCVector3 position;
    List list;
    list.setDuration(0.5f);
    bool chained = false;
    // Runs from inside list.update(), so the list has to cope with its queue being replaced while
    // it is finishing a step.
    list.pushV3(&position, CCVector3{1, 0, 0}, false, new CCFunctionCallback([&] {
        chained = true;
        list.pushV3(&position, CCVector3{1, 2, 0}, true);
    }));
    int frames = 0;
    // update() has to stay true on the frame that runs the callback; otherwise the loop would end
    // there with y still at 0.
    while (list.update(0.25f) && frames < 50)
    {
        ++frames;
    }
    EXPECT_TRUE(chained);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
}

TEST(CCTimer, FiresOnTheFrameAfterRunningOutInRealTime)
{
    CCManualFrameClock clock;
    CoreTestEngine engine(&clock);
    std::vector<std::string> log;
    CCTimer *timer = new CCTimer();
    timer->start(1.0f);
    timer->addCallback(record(log, "first"));
    timer->addCallback(record(log, "second"));
    engine.addUpdater(timer);

    // Frames of 0.3 s real time are clamped to 0.0667 s for game steps; the timer still counts
    // real time: 0.7, 0.4, 0.1, -0.2 (ran out) and fires on frame 5.
    int firedOnFrame = 0;
    // Eight frames are too few for a timer that counted clamped steps: 1 / 0.0667 needs about 15,
    // and firedOnFrame would stay 0.
    for (int frame = 1; frame <= 8 && firedOnFrame == 0; ++frame)
    {
        clock.now += 300;
        engine.updateAndRender();
        EXPECT_NEAR(engine.time.delta, 0.06666667f, 1e-6f);
        if (!log.empty())
        {
            firedOnFrame = frame;
        }
    }
    EXPECT_EQ(firedOnFrame, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The engine lets go of the timer once it has fired.
    EXPECT_EQ(engine.updaters.count(), 0);
}

// No engine at all: a timer handed a frame time counts that frame time's real delta, not the
// steps it is given; one without a frame time counts the steps.
TEST(CCTimer, CountsTheFrameTimeItIsHandedWithoutAnEngine)
{
    // A precondition: an engine left behind by another test would defeat the purpose of this one.
    ASSERT_EQ(gEngine, nullptr);
    CCFrameTime frameTime;
    frameTime.realDelta = 0.5f;
    struct Case
    {
        const char *name;
        const CCFrameTime *handed;
        int activeUpdates; // updates of 0.25 s steps before the one that ends it
    };
    // The update that brings the remaining time to exactly 0 still returns true. With 0.5 s frames
    // the timer goes 0.5, 0 and ends on the third update; with 0.25 s steps it goes 0.75, 0.5,
    // 0.25, 0 and ends on the fifth.
    const Case cases[] = {
        {"handed a frame time of 0.5 s frames", &frameTime, 2},
        {"handed nothing", nullptr, 4},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CCTimer timer(c.handed);
        timer.start(1.0f);
        int active = 0;
        while (active < 10 && timer.update(0.25f))
        {
            ++active;
        }
        EXPECT_EQ(active, c.activeUpdates);
    }
}

TEST(CCScalarHelpers, RotateTowardAngleTakesTheShortWay)
{
    float angle = 350.0f;
    std::vector<float> steps;
    // Reaching 360 wraps to 0, and the call made with the angle already on its target returns
    // false, which ends the loop after four steps.
    while (rotateTowardAngle(angle, 10.0f, 5.0f) && steps.size() < 10)
    {
        steps.push_back(angle);
    }
    EXPECT_EQ(steps, (std::vector<float>{355.0f, 0.0f, 5.0f, 10.0f}));

    angle = 10.0f;
    // Turning down by 15 gives -5, which wraps to 355; the next step would reach 340 and is cut
    // off at 350.
    EXPECT_TRUE(rotateTowardAngle(angle, 350.0f, 15.0f));
    EXPECT_EQ(angle, 355.0f);
    EXPECT_TRUE(rotateTowardAngle(angle, 350.0f, 15.0f)); // does not pass the target
    EXPECT_EQ(angle, 350.0f);

    angle = 0.0f; // half a turn either way: below the target turns down
    EXPECT_TRUE(rotateTowardAngle(angle, 180.0f, 90.0f));
    EXPECT_EQ(angle, 270.0f);
    angle = 270.0f;
    // The same tie from above the target turns up: 270 + 90 = 360, stored as 0.
    EXPECT_TRUE(rotateTowardAngle(angle, 90.0f, 90.0f));
    EXPECT_EQ(angle, 0.0f);

    EXPECT_FLOAT_EQ(angleDistance(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(angleDistance(90.0f, 270.0f), 180.0f);
    // Angles outside 0 to 360 are accepted; -90 and 270 are the same direction.
    EXPECT_FLOAT_EQ(angleDistance(-90.0f, 270.0f), 0.0f);
}

TEST(CCScalarHelpers, ClampMoveWithinNearlyEqual)
{
    EXPECT_EQ(clampFloat(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(clampFloat(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(clampFloat(0.5f, 0.0f, 1.0f), 0.5f);

    float value = 10.0f;
    // The arguments are a centre and a reach, so the allowed range is 4 - 2 to 4 + 2. A value
    // outside moves to the nearer edge and gives true; one inside is left alone and gives false.
    EXPECT_TRUE(moveWithin(value, 4.0f, 2.0f));
    EXPECT_EQ(value, 6.0f);
    value = -10.0f;
    EXPECT_TRUE(moveWithin(value, 4.0f, 2.0f));
    EXPECT_EQ(value, 2.0f);
    value = 5.0f;
    EXPECT_FALSE(moveWithin(value, 4.0f, 2.0f));
    EXPECT_EQ(value, 5.0f);

    // The two checks place the tolerance between 0.009 and 0.011.
    EXPECT_TRUE(nearlyEqual(1.0f, 1.009f));
    EXPECT_FALSE(nearlyEqual(1.0f, 1.011f));
}

} // namespace
