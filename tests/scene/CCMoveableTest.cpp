// Moveables against the collision tree, headless: input and heading, sliding with the contact
// gap, sub-steps, landing, pushes, and the movement interpolator.
#include "../support/RecordedState.h"
#include "CollisionWorld.h"

#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "rendering/CCMathTypes.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCMoveable.h"
#include "scene/CCMovementInterpolator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace
{

CCFrameTime frame(float delta)
{
    CCFrameTime time;
    time.realDelta = delta;
    time.delta = delta;
    return time;
}

void step(CCMoveable *moveable, float delta, int frames = 1)
{
    const CCFrameTime time = frame(delta);
    for (int i = 0; i < frames; ++i)
    {
        moveable->update(time);
    }
}

// Lets everything through and counts how often a moveable asked.
class Sensor : public CCCollideable
{
public:
    CCCollideable *collisionResponse(CCCollideable *, float, float, float) override
    {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

const CCVector3 kUnit{1.0f, 1.0f, 1.0f};

} // namespace

TEST(Moveable, InputIsTurnedByTheHeading)
{
    struct Case
    {
        const char *name;
        CCVector3 input;
        float heading;
        CCVector3 direction;
    };
    const Case cases[] = {
        {"forward, heading 0: +z", {0, 0, 1}, 0.0f, {0, 0, 1}},
        {"forward, heading 90: +x", {0, 0, 1}, 90.0f, {1, 0, 0}},
        {"sideways, heading 0: +x", {1, 0, 0}, 0.0f, {1, 0, 0}},
        {"backward, heading 180: +z", {0, 0, -1}, 180.0f, {0, 0, 1}},
        {"diagonal is not normalised", {1, 0, 1}, 0.0f, {1, 0, 1}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0, 0, 0}, kUnit);
        moveable->gravityEnabled = false;
        moveable->movementSpeed = 30.0f;
        moveable->setRotationY(c.heading);
        moveable->movementDirection = c.input;
        step(moveable, 0.02f);
        EXPECT_NEAR(moveable->position.x, c.direction.x * 0.6f, 1e-4f);
        EXPECT_NEAR(moveable->position.y, 0.0f, 1e-6f);
        EXPECT_NEAR(moveable->position.z, c.direction.z * 0.6f, 1e-4f);
    }
}

TEST(Moveable, WithoutInputOrPushNothingMovesNotEvenGravity)
{
    CollisionWorld world;
    CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0, 50, 0}, kUnit);
    step(moveable, 0.05f, 10);
    EXPECT_EQ(moveable->position.y, 50.0f);

    moveable->moveable = false;
    moveable->movementDirection = {0, 0, 1};
    step(moveable, 0.05f, 10);
    EXPECT_EQ(moveable->position.z, 0.0f);
}

// Moving diagonally into a wall that blocks only x keeps the z part and ends 0.01 from the
// wall's face, or where it was if that is nearer.
TEST(Moveable, DiagonalMoveSlidesAlongAWall)
{
    struct Case
    {
        const char *name;
        float startX;
        float endX;
    };
    const Case cases[] = {
        {"stops at the gap", 7.5f, 7.99f},
        {"already nearer than the gap", 7.995f, 7.995f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        world.add(CCVector3{10, 0, 0}, CCVector3{1, 5, 50});
        CCMoveable *moveable = world.add<CCMoveable>(CCVector3{c.startX, 0, 0}, kUnit);
        moveable->gravityEnabled = false;
        moveable->movementSpeed = 30.0f;
        moveable->movementDirection = {1, 0, 1};
        moveable->additionalVelocity = {20, 0, 0};
        step(moveable, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(moveable->position.x, c.endX);
        EXPECT_NEAR(moveable->position.z, 0.5f, 1e-5f);
        EXPECT_EQ(moveable->additionalVelocity.x, 0.0f);
    }
}

TEST(Moveable, BlockedOnBothAxesStaysAndLosesItsPush)
{
    CollisionWorld world;
    world.add(CCVector3{3, 0, 0}, CCVector3{1, 5, 50});
    world.add(CCVector3{0, 0, 3}, CCVector3{50, 5, 1});
    CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0.5f, 0, 0.5f}, kUnit);
    moveable->gravityEnabled = false;
    moveable->additionalVelocity = {30, 0, 30};
    step(moveable, 1.0f / 30.0f);
    EXPECT_EQ(moveable->position.x, 0.5f);
    EXPECT_EQ(moveable->position.z, 0.5f);
    EXPECT_EQ(moveable->additionalVelocity.x, 0.0f);
    EXPECT_EQ(moveable->additionalVelocity.z, 0.0f);
}

// A move of 2.3 half extents in one frame is taken in 3 sub-steps, and stops at the first one
// that is blocked, so it cannot pass through a thin wall.
TEST(Moveable, FastMovesAreSubStepped)
{
    {
        CollisionWorld world;
        Sensor *sensor = world.add<Sensor>(CCVector3{1, 0, 0}, CCVector3{5, 5, 5});
        CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0, 0, 0}, kUnit);
        moveable->gravityEnabled = false;
        moveable->additionalVelocity = {2.3f, 0, 0};
        step(moveable, 1.0f);
        EXPECT_EQ(sensor->asked, 3);
        EXPECT_NEAR(moveable->position.x, 2.3f, 1e-5f);
    }
    {
        CollisionWorld world;
        world.add(CCVector3{1.2f, 0, 0}, CCVector3{0.05f, 5, 5});
        CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0, 0, 0}, kUnit);
        moveable->gravityEnabled = false;
        moveable->additionalVelocity = {2.3f, 0, 0};
        step(moveable, 1.0f);
        // One 2.3 step would have jumped the wall; the first sub-step already touches it, and
        // a move blocked straight on stays where it was.
        EXPECT_EQ(moveable->position.x, 0.0f);
    }
    {
        // A bullet-like moveable at full speed does not tunnel through a thin wall either.
        CollisionWorld world;
        CCCollideable *wall = world.add(CCVector3{0, 0, 6}, CCVector3{10, 5, 0.1f});
        CCMoveable *bullet = world.add<CCMoveable>(CCVector3{0, 0, 0}, CCVector3{0.25f, 0.25f, 0.25f});
        bullet->gravityEnabled = false;
        bullet->movementSpeed = 200.0f;
        bullet->movementDirection = {0, 0, 1};
        step(bullet, 0.06666667f);
        // Stopped on the last free sub-step before the wall's face (5.65).
        EXPECT_LT(bullet->position.z, wall->position.z - 0.1f - 0.25f);
        EXPECT_GT(bullet->position.z, wall->position.z - 0.1f - 0.25f - 13.3333f / 54.0f);
    }
}

// A falling moveable lands 0.01 above the box's top (or stays at its previous height when
// that was nearer), and its vertical velocity becomes 0.
TEST(Moveable, LandsOnABox)
{
    struct Case
    {
        const char *name;
        float startY;
        float endY;
    };
    const Case cases[] = {
        {"from high up", 30.0f, 1.01f},
        {"from within the gap", 1.005f, 1.005f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        world.add(CCVector3{0, -5, 0}, CCVector3{20, 5, 20});
        CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0, c.startY, 0}, kUnit);
        // Gravity acts only while the moveable moves: it walks slowly off into the air.
        moveable->movementSpeed = 1.0f;
        moveable->movementDirection = {0, 0, 1};
        for (int i = 0; i < 200 && (i == 0 || moveable->movementVelocity.y != 0.0f); ++i)
        {
            step(moveable, 1.0f / 60.0f);
        }
        EXPECT_FLOAT_EQ(moveable->position.y, c.endY);
        EXPECT_EQ(moveable->movementVelocity.y, 0.0f);
        // Landed, it stays.
        step(moveable, 1.0f / 60.0f, 10);
        EXPECT_FLOAT_EQ(moveable->position.y, c.endY);
    }
}

TEST(Moveable, PushDecaysToZeroInOneSecond)
{
    CollisionWorld world;
    CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0, 0, 0}, kUnit);
    moveable->gravityEnabled = false;
    moveable->additionalVelocity = {150, 0, -150};
    step(moveable, 1.0f / 60.0f, 59);
    EXPECT_GT(moveable->additionalVelocity.x, 0.0f);
    EXPECT_LT(moveable->additionalVelocity.z, 0.0f);
    step(moveable, 1.0f / 60.0f);
    EXPECT_EQ(moveable->additionalVelocity.x, 0.0f);
    EXPECT_EQ(moveable->additionalVelocity.z, 0.0f);
    // Travelled the area under a straight decay: 150 * 1 / 2, plus one frame's rounding.
    EXPECT_NEAR(moveable->position.x, 75.0f + 1.25f, 0.01f);
    const float x = moveable->position.x;
    step(moveable, 1.0f / 60.0f, 5);
    EXPECT_EQ(moveable->position.x, x);
}

// Falling onto a stack of slabs: each vertical snap rests on the next higher slab; the frame
// ends even when the stack is taller than the snap guard.
TEST(Moveable, VerticalSnapsEndOnTallStacks)
{
    struct Case
    {
        const char *name;
        int slabs;
        bool landsOnTop;
    };
    const Case cases[] = {
        {"20 slabs: lands on the highest", 20, true},
        {"300 slabs: stays where it was", 300, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CollisionWorld world;
        const float spacing = 4.9f / c.slabs;
        float highestTop = 0.0f;
        for (int i = 0; i < c.slabs; ++i)
        {
            const float top = 4.0f + spacing * i;
            world.add(CCVector3{0, top - 5.0f, 0}, CCVector3{3, 5, 3});
            highestTop = top;
        }
        CCMoveable *moveable = world.add<CCMoveable>(CCVector3{0, 10, 0}, kUnit);
        ASSERT_NE(moveable->moveVertical(-5.0f), nullptr);
        if (c.landsOnTop)
        {
            EXPECT_NEAR(moveable->position.y, highestTop + 1.01f, 1e-4f);
        }
        else
        {
            EXPECT_EQ(moveable->position.y, 10.0f);
        }
    }
}

// A fixed seed and frame time give the same end state every run, and the one recorded here:
// two runs in one process agree even after a change that moves both; the record catches that.
// When a change to movement or collision is meant to move it, re-record: run this test, check
// that the new end state makes sense, and paste the fingerprint and positions it prints.
TEST(Moveable, SimulationIsDeterministic)
{
    auto simulate = []() {
        CollisionWorld world;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-100.0f, 100.0f);
        std::uniform_real_distribution<float> input(-1.0f, 1.0f);
        world.add(CCVector3{0, -5, 0}, CCVector3{200, 5, 200});
        for (int i = 0; i < 30; ++i)
        {
            world.add(CCVector3{place(random), 5, place(random)}, CCVector3{4, 5, 4});
        }
        std::vector<CCMoveable *> movers;
        for (int i = 0; i < 40; ++i)
        {
            movers.push_back(world.add<CCMoveable>(CCVector3{place(random), 3, place(random)}, kUnit));
        }
        for (int f = 0; f < 300; ++f)
        {
            for (CCMoveable *mover : movers)
            {
                if (f % 30 == 0)
                {
                    mover->movementDirection = {input(random), 0, input(random)};
                    mover->setRotationY(place(random));
                }
                step(mover, 1.0f / 50.0f);
            }
        }
        std::vector<float> state;
        for (CCMoveable *mover : movers)
        {
            state.push_back(mover->position.x);
            state.push_back(mover->position.y);
            state.push_back(mover->position.z);
        }
        return state;
    };
    const std::vector<float> state = simulate();
    EXPECT_EQ(state, simulate());
    const std::uint64_t recordedFingerprint = 0x23af5c3489630893ull;
    const std::vector<float> recordedFirstMovers = {-100.914246f, 1.00999999f, 101.716904f, // x, y, z of the first two
                                                    131.063736f,  1.00999999f, 78.1021423f};
    EXPECT_EQ(RecordedState::fingerprint(state), recordedFingerprint) << RecordedState::describe(state, 6);
    EXPECT_EQ(std::vector<float>(state.begin(), state.begin() + 6), recordedFirstMovers);
}

TEST(MovementInterpolator, GlidesAndMovesThroughTheTree)
{
    CollisionWorld world;
    CCCollideable *box = world.add(CCVector3{0, 0, 0}, kUnit);
    box->createMovementInterpolator(true);
    CCMovementInterpolator *glide = box->movementInterpolator;
    ASSERT_NE(glide, nullptr);
    glide->setDuration(1.0f);

    EXPECT_EQ(glide->getTarget(), (CCVector3{0, 0, 0}));
    bool arrived = false;
    glide->setMovement(CCVector3{40, 0, 0}, new CCFunctionCallback([&arrived] { arrived = true; }));
    EXPECT_EQ(glide->getTarget(), (CCVector3{40, 0, 0}));
    const CCFrameTime time = frame(0.1f);
    box->update(time);
    EXPECT_GT(box->position.x, 0.0f);
    EXPECT_LT(box->position.x, 40.0f);
    for (int i = 0; i < 12; ++i)
    {
        box->update(time);
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(box->position.x, 40.0f);
    EXPECT_FALSE(glide->isMoving());
    EXPECT_EQ(findCollideableInBox(CCVector3{38, -2, -2}, CCVector3{42, 2, 2}, nullptr, 1), box);
    EXPECT_EQ(findCollideableInBox(CCVector3{-2, -2, -2}, CCVector3{2, 2, 2}, nullptr, 1), nullptr);

    // Without collision updates the object glides but its box stays where it was.
    CCCollideable *still = world.add(CCVector3{0, 100, 0}, kUnit);
    still->createMovementInterpolator(false);
    still->movementInterpolator->setDuration(0.5f);
    still->movementInterpolator->setMovementY(120.0f);
    for (int i = 0; i < 10; ++i)
    {
        still->update(time);
    }
    EXPECT_EQ(still->position.y, 120.0f);
    EXPECT_EQ(findCollideableInBox(CCVector3{-2, 98, -2}, CCVector3{2, 102, 2}, nullptr, 1), still);

    // clear() drops the queued movement without running its callback.
    bool cleared = false;
    glide->setMovement(CCVector3{0, 0, 0}, new CCFunctionCallback([&cleared] { cleared = true; }));
    box->update(time);
    glide->clear();
    const float x = box->position.x;
    box->update(time);
    EXPECT_EQ(box->position.x, x);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(glide->getTarget(), box->position);
}
