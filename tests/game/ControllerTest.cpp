// The controllers: pushes, arrival, walking around obstacles, and the computer's roaming.
#include "GameTestWorld.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameGeometry.h"
#include "game/SceneGameDirevezod.h"
#include "rendering/CCMathTypes.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollideableStaticMesh.h"
#include "scene/CCCollisionQueries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// These tests drive a tank through its updater and check where it ends up. Most place it with
// tankAt, give an order or a hit, and step the world until the updater stops moving or a time has
// passed. Where the route matters, obstacles and the local player are set up before the walk is
// ordered. The last test swaps in the computer's controller and sets its counters by hand to reach
// a rare decision many times.
class ControllerArena : public ::testing::Test
{
protected:
    ControllerArena() : world(gameFixtureRoot)
    {
        arena = new SceneGameDirevezod("", "test", 500.0f);
        world.engine->addScene(arena);
    }

    CharacterPlayer *tankAt(const char *id, float x, float z)
    {
        CharacterPlayer *tank = arena->createCharacter(id, "tank");
        // Keeps the height the character was created with, half its box, so that it stands on the
        // floor; only x and z are chosen.
        tank->setPosition(x, tank->position.y, z);
        return tank;
    }

    bool overlapsAnyObstacle(CCCollideable *character)
    {
        // The boxes are worked out from the current positions first; a stale box would compare
        // places from an earlier frame.
        character->refreshAABB(false);
        for (int i = 0; i < arena->staticObjects.count(); ++i)
        {
            CCCollideable *obstacle = arena->staticObjects.get(i);
            obstacle->refreshAABB(false);
            // The contact gap keeps a slid character 0.01 clear; a real overlap is deeper.
            const CCVector3 shrink{0.005f, 0.005f, 0.005f};
            if (boxesOverlap(character->aabbMin + shrink, character->aabbMax - shrink, obstacle->aabbMin,
                             obstacle->aabbMax))
            {
                return true;
            }
        }
        return false;
    }

    GameTestWorld world;
    SceneGameDirevezod *arena;
};

TEST_F(ControllerArena, HitsPushAlongTheDirectionScaledByItsLargestComponent)
{
    struct Case
    {
        CCVector3 direction;
        CCVector3 push;
    };
    // The direction is divided by its largest absolute component and multiplied by 20: (-2, 0, 1)
    // becomes (-1, 0, 0.5) and then (-20, 0, 10). A diagonal is therefore pushed by the full 20 on
    // both axes, and a zero direction must give no push and not a division by zero.
    const Case cases[] = {
        {{200, 0, 0}, {20, 0, 0}},
        {{1, 0, 1}, {20, 0, 20}},
        {{-2, 0, 1}, {-20, 0, 10}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    CharacterPlayer *tank = tankAt("t", 0, 0);
    for (const Case &c : cases)
    {
        // Cleared so that each case measures its own push and nothing left from the one before.
        tank->additionalVelocity = CCVector3{};
        tank->updater->reportAttack(nullptr, 200.0f, 5.0f, c.direction.x, c.direction.y, c.direction.z);
        EXPECT_FLOAT_EQ(tank->additionalVelocity.x, c.push.x);
        EXPECT_FLOAT_EQ(tank->additionalVelocity.z, c.push.z);
    }
    // Four hits of 5 from 100; the hit without a direction costs health too.
    EXPECT_FLOAT_EQ(tank->updater->health, 80.0f);
    // Out of health: no more damage, still a push.
    tank->updater->health = 0.0f;
    tank->additionalVelocity = CCVector3{};
    tank->updater->reportAttack(nullptr, 200.0f, 5.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(tank->updater->health, 0.0f);
    EXPECT_FLOAT_EQ(tank->additionalVelocity.z, 20.0f);
}

TEST_F(ControllerArena, PushDecaysAndMovesTheCharacterABit)
{
    CharacterPlayer *tank = tankAt("t", 0, 0);
    world.step();
    tank->updater->reportAttack(nullptr, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    world.stepSeconds(0.3f);
    // 20 units per second falling at 150 per second: about 20 x 0.133 / 2 = 1.3 units.
    EXPECT_FLOAT_EQ(tank->additionalVelocity.x, 0.0f);
    // The bounds are wide because the push is applied in whole frames and only roughly matches the
    // smooth 1.3.
    EXPECT_GT(tank->position.x, 1.0f);
    EXPECT_LT(tank->position.x, 2.5f);
    const float rested = tank->position.x;
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(tank->position.x, rested);
}

TEST_F(ControllerArena, WalkEndsExactlyOnAFreeGoal)
{
    CharacterPlayer *tank = tankAt("t", 0, 0);
    const CCVector3 goal{37.3f, 0.0f, -61.9f};
    tank->updater->gotoLocation(goal);
    ASSERT_TRUE(world.stepUntil(10.0f, [&] { return !tank->updater->moving; }));
    // Compared as exact floats: the last step must land on the goal itself, not just within one
    // frame's walk of it. The goal's height of 0 is not taken over, so only x and z are compared.
    EXPECT_FLOAT_EQ(tank->position.x, goal.x);
    EXPECT_FLOAT_EQ(tank->position.z, goal.z);
    EXPECT_FLOAT_EQ(tank->movementDirection.z, 0.0f);
}

TEST_F(ControllerArena, LongWalksStayOnTheFloorWithoutGatheringFallSpeed)
{
    CharacterPlayer *tank = tankAt("t", -150, 0);
    float fastestFall = 0.0f;
    float lowest = tank->position.y;
    for (int leg = 0; leg < 2; ++leg)
    {
        // First leg to 150, second back to -150: 300 units each, about 6 s at a speed of 50.
        tank->updater->gotoLocation(CCVector3{leg % 2 ? -150.0f : 150.0f, 0.0f, 0.0f});
        ASSERT_TRUE(world.stepUntil(10.0f, [&] {
            // The stop condition doubles as a probe that samples the fall speed and height as the
            // walk goes on. Falling is negative, so the minimum is the fastest fall.
            fastestFall = std::fmin(fastestFall, tank->movementVelocity.y);
            lowest = std::fmin(lowest, tank->position.y);
            return !tank->updater->moving;
        }));
    }
    // Standing on the floor ends each frame's fall: the vertical speed never builds up.
    EXPECT_GT(fastestFall, -10.0f);
    // The centre never drops below half the box height, so the feet never sink under the floor at
    // 0.
    EXPECT_FLOAT_EQ(lowest, tank->collisionBounds.y);
}

TEST_F(ControllerArena, OvershootOntoAnOccupiedSpotJustStops)
{
    CharacterPlayer *walker = tankAt("w", 0, 0);
    CharacterPlayer *sitter = tankAt("s", 40, 0);
    world.step();
    CharacterUpdaterPlayer *controller = walker->updater;
    controller->moveTo(sitter->position);
    controller->lastGoalDistance = 1.0f; // creeping in, and now further away than before
    // checkArrival is called directly, without stepping the world: a distance of 2 after a last
    // distance of 1 looks like walking past the goal. It reports the walk as over, but the walker
    // must not be put on the goal, where the other tank stands, so x stays 0.
    EXPECT_TRUE(controller->checkArrival(2.0f, GameTestWorld::frameSeconds));
    EXPECT_FALSE(controller->moving);
    EXPECT_FLOAT_EQ(walker->position.x, 0.0f);
    EXPECT_FLOAT_EQ(walker->movementDirection.z, 0.0f);
}

TEST_F(ControllerArena, WithoutVisibleNodesATapBehindAnObstacleWalksStraightIntoIt)
{
    // An obstacle the path network knows nothing about.
    CCCollideable *wall = new CCCollideable();
    // These are half sizes: a cube of 30 whose centre at height 15 puts it on the floor.
    wall->setCollisionBounds(15.0f, 15.0f, 15.0f);
    wall->setPosition(0.0f, 15.0f, 0.0f);
    wall->collideableType |= CCCollisionStatic;
    wall->addToScene(arena);
    CharacterPlayer *tank = tankAt("t", -100, 0);
    arena->addLocalPlayer(tank);
    tank->updater->gotoLocation(CCVector3{100.0f, 0.0f, 0.0f});
    // No path means that the walk goes straight for the goal.
    EXPECT_EQ(tank->updater->path, nullptr);
    world.stepSeconds(5.0f);
    // Against the obstacle's face, the contact gap away.
    EXPECT_NEAR(tank->position.x, -15.0f - 12.5f - 0.01f, 0.05f);
    EXPECT_NEAR(tank->position.z, 0.0f, 3.0f);
}

TEST_F(ControllerArena, TapBehindAnObstacleWalksAroundIt)
{
    // Unlike the wall in the test before, this obstacle is spawned through the arena, and the path
    // network has links afterwards.
    arena->spawnStaticObject("rock", "missing.obj", "missing.png", 30.0f, 0.0f, 0.0f);
    CharacterPlayer *tank = tankAt("t", -100, 5);
    arena->addLocalPlayer(tank);
    // Without links the walk would fall back to the straight line, and the test would not show a
    // detour.
    ASSERT_GT(arena->pathNetwork.linkCount(), 0);
    const CCVector3 goal{100.0f, 0.0f, -5.0f};
    tank->updater->gotoLocation(goal);
    EXPECT_NE(tank->updater->path, nullptr);
    bool touched = false;
    ASSERT_TRUE(world.stepUntil(15.0f, [&] {
        // Collected over the whole walk, so that a brief touch on the way counts even if the end
        // is clear.
        touched |= overlapsAnyObstacle(tank);
        return !tank->updater->moving;
    }));
    EXPECT_FALSE(touched);
    EXPECT_NEAR(tank->position.x, goal.x, 0.01f);
    EXPECT_NEAR(tank->position.z, goal.z, 0.01f);
}

// Roaming: once more than ten hops are done, the computer either rests 5 to 19 s or picks a new
// pace of 0.3 to 0.7.
TEST_F(ControllerArena, RoamingPausesOrChangesPaceAfterTenHops)
{
    const float obstacles[][2] = {{0, 0}, {-50, -100}, {50, -100}, {-50, 100}, {50, 100}};
    for (const auto &place : obstacles)
    {
        arena->spawnStaticObject("rock", "missing.obj", "missing.png", 30.0f, place[0], place[1]);
    }
    CharacterPlayer *player = tankAt("me", -180, -180);
    arena->addLocalPlayer(player);
    CharacterPlayer *roamer = tankAt("ai", 60, 0);
    arena->addEnemy(roamer);
    // A fixed seed makes the random choices repeat from run to run.
    arena->random.setSeed(11);
    CharacterUpdaterAI *ai = arena->createAIController();
    roamer->setUpdater(ai);
    ai->speedFactor = 1.0f;
    // Set only after the obstacles are in place, as roaming needs a link to start on.
    ai->setWaypointMode(CharacterUpdaterAI::WaypointsRoam);
    ASSERT_NE(ai->currentLink, nullptr);

    int pauses = 0;
    int paceChanges = 0;
    int hopsSeen = 0;
    for (int attempt = 0; attempt < 400 && pauses + paceChanges < 40; ++attempt)
    {
        // Ten hops already: the next one decides.
        ai->hopCount = 10;
        ai->speedFactor = 1.0f;
        ai->pauseTimer = 0.0f;
        const bool decided = world.stepUntil(6.0f, [&] { return ai->hopCount != 10; });
        ASSERT_TRUE(decided);
        if (ai->hopCount != 0 || (ai->pauseTimer == 0.0f && ai->speedFactor == 1.0f))
        {
            continue; // a bump reset the count instead (or the hop was taken before the reset)
        }
        ++hopsSeen;
        if (ai->pauseTimer > 0.0f)
        {
            ++pauses;
            // The timer may already have run for one frame when it is read, so the lower bound
            // gives way by that much.
            EXPECT_GE(ai->pauseTimer, 5.0f - GameTestWorld::frameSeconds);
            EXPECT_LE(ai->pauseTimer, 19.0f);
            EXPECT_EQ(ai->speedFactor, 1.0f);
            // Waits the rest out, 19 s at most, so that the next round starts with the computer
            // walking again.
            world.stepUntil(20.0f, [&] { return ai->pauseTimer <= 0.0f; });
        }
        else
        {
            ++paceChanges;
            const float pace = ai->speedFactor * 10.0f;
            // Paces come in steps of a tenth, so ten times the pace must be a whole number from 3
            // to 7.
            EXPECT_NEAR(pace, std::round(pace), 1e-4f);
            EXPECT_GE(ai->speedFactor, 0.3f - 1e-6f);
            EXPECT_LE(ai->speedFactor, 0.7f + 1e-6f);
        }
    }
    // Fails if the 400 attempts ran out before 40 decisions were seen.
    EXPECT_GE(hopsSeen, 40);
    EXPECT_GT(pauses, 0);
    // Changing pace must be the more frequent of the two outcomes.
    EXPECT_GT(paceChanges, pauses);
}

} // namespace
