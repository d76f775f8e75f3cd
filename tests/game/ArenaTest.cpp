// The arena: taps, placement, the registry the server's messages use, and the HUD rows.
#include "GameTestWorld.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/CollideableIndicator.h"
#include "game/GameHUDInterface.h"
#include "game/PickupBase.h"
#include "game/SceneGameDirevezod.h"
#include "scene/CCCollideableStaticMesh.h"
#include "scene/CCCollisionQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

class ArenaFixture : public ::testing::Test
{
protected:
    ArenaFixture() : world(gameFixtureRoot)
    {
        arena = new SceneGameDirevezod("", "test", 500.0f);
        world.engine->addScene(arena);
        local = arena->createCharacter("me", "tank");
        arena->addLocalPlayer(local);
        arena->placeCharacter("me", CCVector3{-100.0f, 0.0f, 0.0f});
        enemy = arena->createCharacter("foe", "tank");
        arena->addEnemy(enemy);
        arena->placeCharacter("foe", CCVector3{50.0f, 0.0f, 0.0f});
    }

    // A tap straight down onto the ground point (x, z).
    void tapAt(float x, float z) { arena->tapRay(CCVector3{x, 400.0f, z}, CCVector3{x, -400.0f, z}); }

    GameTestWorld world;
    RecordingServerLink server;
    SceneGameDirevezod *arena;
    CharacterPlayer *local;
    CharacterPlayer *enemy;
};

// The enemy (a tank 25 wide) stands at x = 50.
TEST_F(ArenaFixture, TapsShootCharactersOnOrNextToTheTapAndWalkOtherwise)
{
    struct Case
    {
        const char *name;
        float playerX; // the local player (also a tank) stands at (playerX, 0)
        float x, z;
        bool shoots;
    };
    const Case cases[] = {
        {"on the enemy", -100.0f, 50.0f, 0.0f, true},
        {"next to the enemy's body", -100.0f, 72.0f, 8.0f, true},
        {"two widths off the enemy", -100.0f, 90.0f, 20.0f, false},
        {"on the local player", -100.0f, -100.0f, 0.0f, false},
        {"open ground", -100.0f, 0.0f, 120.0f, false},
        // The player stands at arm's length beside the enemy and steps away from it.
        {"behind the player, away from the enemy", 13.0f, -5.0f, 0.0f, false},
        {"beside the player", 13.0f, 13.0f, 30.0f, false},
        {"between the two, next to the enemy", 13.0f, 34.0f, 0.0f, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        local->setPosition(c.playerX, local->position.y, 0.0f);
        arena->pendingMove.reset();
        local->updater->shootState = CharacterUpdaterPlayer::ShootStateIdle;
        local->updater->shootTarget = nullptr;
        server.shots.clear();
        tapAt(c.x, c.z);
        if (c.shoots)
        {
            EXPECT_EQ(local->updater->shootState, CharacterUpdaterPlayer::ShootStateShooting);
            EXPECT_EQ(local->updater->shootTarget, enemy);
            EXPECT_EQ(server.shots, std::vector<std::string>{"foe"});
            EXPECT_EQ(arena->pendingMove, nullptr);
        }
        else if (arena->pendingMove == nullptr)
        {
            ADD_FAILURE() << "shot instead of walking";
        }
        else
        {
            EXPECT_EQ(local->updater->shootState, CharacterUpdaterPlayer::ShootStateIdle);
            EXPECT_FLOAT_EQ(arena->pendingMove->x, c.x);
            EXPECT_FLOAT_EQ(arena->pendingMove->z, c.z);
            EXPECT_FLOAT_EQ(arena->tapMarker->getAlpha(), 1.0f);
            EXPECT_TRUE(server.shots.empty());
        }
    }
}

// Seen from a low camera the player (at x = 13) stands in front of the enemy just behind it: a
// tap through the player that goes on into the enemy shoots it.
TEST_F(ArenaFixture, TapThroughThePlayerIntoTheEnemyBehindShootsIt)
{
    local->setPosition(13.0f, local->position.y, 0.0f);
    // Down at a slope of 1 in 5, through the player's box, into the enemy's.
    arena->tapRay(CCVector3{-300.0f, 9.0f + 313.0f * 0.2f, 0.0f}, CCVector3{100.0f, 9.0f - 87.0f * 0.2f, 0.0f});
    EXPECT_EQ(local->updater->shootTarget, enemy);
    EXPECT_EQ(arena->pendingMove, nullptr);
}

TEST_F(ArenaFixture, TapOutsideTheSquareWalksToItsBorder)
{
    tapAt(1000.0f, 150.0f);
    ASSERT_NE(arena->pendingMove, nullptr);
    EXPECT_FLOAT_EQ(arena->pendingMove->x, arena->halfWidth);
    EXPECT_FLOAT_EQ(arena->pendingMove->z, 150.0f);
    // Without a finger on the screen the order goes out in the next frame.
    world.step();
    EXPECT_EQ(arena->pendingMove, nullptr);
    ASSERT_EQ(server.moves.size(), 1u);
    EXPECT_FLOAT_EQ(server.moves[0].x, 1.0f);
    EXPECT_FLOAT_EQ(server.moves[0].z, 150.0f / arena->halfDepth);
    EXPECT_TRUE(local->updater->moving);
    world.stepSeconds(10.0f);
    // Against the wall on the border.
    EXPECT_NEAR(local->position.x, arena->halfWidth - 12.5f, 0.1f);
    EXPECT_NEAR(local->position.z, 150.0f, 3.0f);
}

TEST_F(ArenaFixture, CharactersPlacedOnOneSpotEndApartAlongZ)
{
    CharacterPlayer *third = arena->createCharacter("third", "tank");
    arena->addEnemy(third);
    arena->placeCharacter("third", enemy->position);
    const float dz = third->position.z - enemy->position.z;
    EXPECT_FLOAT_EQ(third->position.x, enemy->position.x);
    // Moved in steps of 10 until clear of the 25-wide tank: 30.
    EXPECT_FLOAT_EQ(dz, 30.0f);
    // Lifted onto the floor as well.
    arena->placeCharacter("third", CCVector3{-20.0f, -50.0f, -20.0f});
    EXPECT_FLOAT_EQ(third->position.y, third->collisionBounds.y);
    EXPECT_FLOAT_EQ(third->position.z, -20.0f);
}

TEST_F(ArenaFixture, RegistryByIdAndLivingPlayers)
{
    EXPECT_EQ(arena->findCharacter("me"), local);
    EXPECT_EQ(arena->findCharacter("foe"), enemy);
    EXPECT_EQ(arena->findCharacter("nobody"), nullptr);
    EXPECT_EQ(arena->livingPlayerCount(), 2);

    // Shots ordered by the server: a remote shooter obeys, the local one is ours to command.
    arena->shoot("me", "foe");
    EXPECT_EQ(local->updater->shootState, CharacterUpdaterPlayer::ShootStateIdle);
    arena->shoot("foe", "me");
    EXPECT_EQ(enemy->updater->shootTarget, local);
    arena->shoot("foe", "nobody");
    arena->gotoLocation("nobody", CCVector3{});
    arena->gotoLocation("foe", CCVector3{60.0f, 0.0f, 60.0f});
    EXPECT_TRUE(enemy->updater->moving);

    // A player who left is played by the computer: no longer a living player.
    enemy->setUpdater(arena->createAIController());
    EXPECT_EQ(arena->livingPlayerCount(), 1);

    arena->removeCharacter("me"); // only enemies are removed
    EXPECT_EQ(arena->localPlayer, local);
    arena->removeCharacter("foe");
    EXPECT_EQ(arena->findCharacter("foe"), nullptr);
    EXPECT_EQ(arena->characters.count(), 1);
    world.step(3);
    EXPECT_EQ(local->updater->shootTarget, nullptr); // forgotten with the enemy
}

TEST_F(ArenaFixture, HealthAndFireReachTheRightHudRow)
{
    GameHUDInterface *hud = arena->hud;
    ASSERT_NE(hud, nullptr);
    hud->showPlayer(1, "foe");
    arena->setHealth("me", 250.0f, true);
    EXPECT_FLOAT_EQ(local->updater->maxHealth, 250.0f);
    EXPECT_FLOAT_EQ(hud->rows[0].health, 1.0f);
    arena->setHealth("foe", 50.0f, false);
    EXPECT_FLOAT_EQ(enemy->updater->maxHealth, 100.0f);
    EXPECT_FLOAT_EQ(hud->rows[1].health, 0.5f);

    arena->characterFired(enemy);
    arena->characterFired(local);
    EXPECT_EQ(hud->rows[1].firePulses, 1);
    EXPECT_EQ(hud->rows[0].firePulses, 1);
    // A character that no row shows changes nothing.
    CharacterPlayer *other = arena->createCharacter("other", "tank");
    arena->addEnemy(other);
    arena->characterFired(other);
    EXPECT_EQ(hud->rows[1].firePulses, 1);

    // Health packs heal fully and are reported for the local player.
    local->updater->health = 10.0f;
    PickupBase *pack = arena->spawnPickup("healthpack", "health", "");
    arena->pickupCollected(local, pack);
    EXPECT_FLOAT_EQ(local->updater->health, 250.0f);
    EXPECT_EQ(arena->pickups.count(), 0);
    ASSERT_EQ(server.pickups.size(), 1u);
    EXPECT_EQ(server.pickups[0], "me/health/");
}

TEST_F(ArenaFixture, ObstaclesAndPickupsAreRemovedById)
{
    arena->spawnStaticObject("crate", "a.obj", "a.png", 20.0f, 100.0f, 100.0f);
    arena->spawnStaticObject("crate", "a.obj", "a.png", 20.0f, -100.0f, 100.0f);
    arena->spawnStaticObject("rock", "a.obj", "a.png", 20.0f, 0.0f, -150.0f);
    arena->removeStaticObject("crate");
    ASSERT_EQ(arena->staticObjects.count(), 1);
    EXPECT_STREQ(arena->staticObjects.get(0)->getID().buffer, "rock");

    arena->spawnPickup("healthpack", "health", "p1");
    arena->spawnPickup("healthpack", "health", "p1");
    arena->removePickup("p1");
    EXPECT_EQ(arena->pickups.count(), 1);
    arena->removePickup("nothing");
    EXPECT_EQ(arena->pickups.count(), 1);
}

TEST_F(ArenaFixture, ObstacleFileNamesFromOutsideMustBePlainNames)
{
    struct Case
    {
        const char *obj;
        const char *texture;
    };
    const Case refused[] = {
        {"../../../etc/passwd", "x.png"},
        {"sub/barbedwire.obj", "x.png"},
        {"x.obj", "/tmp/x.png"},
        {"..", "x.png"},
        {"", "x.png"},
        {"x.obj", "a b.png"},
    };
    for (const Case &c : refused)
    {
        SCOPED_TRACE(c.obj);
        CCCollideableStaticMesh *obstacle = arena->spawnStaticObject("bad", c.obj, c.texture, 30.0f, 0.0f, 150.0f);
        // Still an obstacle (the match stays in step with the server), shown as a plain box.
        EXPECT_NE(obstacle->placeholder, nullptr);
        EXPECT_EQ(obstacle->mesh, nullptr);
        EXPECT_TRUE(obstacle->collideableType & CCCollisionStatic);
    }
}

TEST(ArenaLevelTest, LevelHasFloorWallsAndAFadingTapMarker)
{
    GameTestWorld world;
    SceneGameDirevezod *arena = new SceneGameDirevezod("", "test", 500.0f);
    world.engine->addScene(arena);
    EXPECT_FLOAT_EQ(arena->halfWidth, 200.0f);
    ASSERT_NE(arena->floor, nullptr);
    EXPECT_EQ(arena->particleLayers.count(), 2); // the packaged level has its particles
    // Walls: an object pushed against each border stops there.
    const CCVector3 min{199.0f, 1.0f, -1.0f};
    const CCVector3 max{201.0f, 2.0f, 1.0f};
    EXPECT_NE(findCollideableInBox(min, max, nullptr, 1), nullptr);
    // The marker starts opaque at the centre and fades out at 0.5 per second.
    EXPECT_FLOAT_EQ(arena->tapMarker->getAlpha(), 1.0f);
    world.stepSeconds(1.0f);
    EXPECT_NEAR(arena->tapMarker->getAlpha(), 0.5f, 0.02f);
    world.stepSeconds(1.5f);
    EXPECT_FLOAT_EQ(arena->tapMarker->getAlpha(), 0.0f);
}

} // namespace
