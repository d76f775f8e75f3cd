// The arena's keys: walking in the screen direction while a key is held, the orders an online
// walk sends, Space at the nearest enemy in view, and the right click.
#include "GameTestWorld.h"

#include "engine/CCKeyboard.h"
#include "game/ArenaKeyControl.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameCollisionFlags.h"
#include "game/GameGeometry.h"
#include "game/SceneGameDirevezod.h"
#include "game/ScenePlayersList.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCMatrix.h"
#include "scene/CCCollisionQueries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class KeyControl : public ::testing::Test
{
protected:
    KeyControl() : world(gameFixtureRoot)
    {
        gKeyboard.releaseAll();
        gKeyboard.endFrame();
        arena = new SceneGameDirevezod("", "test", 500.0f);
        world.engine->addScene(arena);
        local = arena->createCharacter("me", "tank");
        arena->addLocalPlayer(local);
        arena->placeCharacter("me", CCVector3{0.0f, 0.0f, 0.0f});
        enemy = arena->createCharacter("foe", "tank");
        arena->addEnemy(enemy);
        arena->placeCharacter("foe", CCVector3{30.0f, 0.0f, -20.0f});
        step(10); // the camera settles on the player
    }
    ~KeyControl() override
    {
        gKeyboard.releaseAll();
        gKeyboard.endFrame();
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            world.step();
            gKeyboard.endFrame();
        }
    }
    void hold(CCKeyboard::Key key, float seconds)
    {
        gKeyboard.press(key);
        world.stepSeconds(seconds);
        gKeyboard.release(key);
    }

    GameTestWorld world;
    RecordingServerLink server;
    SceneGameDirevezod *arena;
    CharacterPlayer *local;
    CharacterPlayer *enemy;
};

// Each key walks the player the way the screen shows it, for an unturned camera and for one
// turned a quarter round; letting go stops the player where it is.
TEST_F(KeyControl, HeldKeysWalkTheScreenDirectionAndReleaseStops)
{
    struct Case
    {
        CCKeyboard::Key key;
        float cameraTurn;
        float dx, dz; // expected ground direction
    };
    // With the camera turned, screen directions follow its forward (lookAt - eye on the floor).
    const Case cases[] = {
        {CCKeyboard::KeyUp, 0.0f, 0.0f, -1.0f},   {CCKeyboard::KeyDown, 0.0f, 0.0f, 1.0f},
        {CCKeyboard::KeyLeft, 0.0f, -1.0f, 0.0f}, {CCKeyboard::KeyRight, 0.0f, 1.0f, 0.0f},
        {CCKeyboard::KeyUp, 90.0f, 0.0f, 0.0f},
    };
    for (const Case &c : cases)
    {
        arena->placeCharacter("me", CCVector3{0.0f, 0.0f, 60.0f});
        arena->camera->setRotationY(c.cameraTurn);
        step(5);
        CCVector3 expected{c.dx, 0.0f, c.dz};
        if (c.cameraTurn != 0.0f)
        {
            expected = ArenaKeyControl::walkDirection(true, false, false, false, *arena->camera);
            EXPECT_NEAR(std::fabs(expected.x), 1.0f, 1e-3f); // a quarter turn: along x
        }
        const CCVector3 before = local->position;
        hold(c.key, 1.0f);
        const CCVector3 moved{local->position.x - before.x, 0.0f, local->position.z - before.z};
        const float distance = std::sqrt(moved.x * moved.x + moved.z * moved.z);
        EXPECT_GT(distance, 20.0f) << c.key;
        EXPECT_GT((moved.x * expected.x + moved.z * expected.z) / distance, 0.95f) << c.key << " turn " << c.cameraTurn;

        step(); // the release
        const CCVector3 stopped = local->position;
        world.stepSeconds(0.5f);
        EXPECT_LT(groundDistance(local->position, stopped), 1.0f) << c.key;
        EXPECT_FALSE(local->updater->moving);
    }
}

// An online walk is sent as location orders: one at once, a few a second while held, one
// soon after the direction changes, and the stopping point at the release.
TEST_F(KeyControl, AnOnlineWalkSendsBoundedLocationOrders)
{
    server.moves.clear();
    gKeyboard.press(CCKeyboard::KeyUp);
    step();
    ASSERT_EQ(server.moves.size(), 1u);
    EXPECT_LT(server.moves[0].z, local->position.z / arena->halfDepth); // ahead, towards -z
    world.stepSeconds(2.0f);
    const size_t held = server.moves.size();
    EXPECT_GE(held, 6u); // every 0.3 s
    EXPECT_LE(held, 8u);

    gKeyboard.press(CCKeyboard::KeyRight); // up and right together: a new direction
    world.stepSeconds(0.1f + GameTestWorld::frameSeconds);
    ASSERT_EQ(server.moves.size(), held + 1);
    const CCVector3 diagonal = server.moves.back();
    EXPECT_GT(diagonal.x * arena->halfWidth, local->position.x + 10.0f);

    // Changing direction every frame cannot beat the gap between orders.
    for (int i = 0; i < 30; ++i)
    {
        if (i % 2 == 0)
        {
            gKeyboard.release(CCKeyboard::KeyRight);
        }
        else
        {
            gKeyboard.press(CCKeyboard::KeyRight);
        }
        step();
    }
    EXPECT_LE(server.moves.size(), held + 1 + 11); // one per 0.1 s at most over 1 s

    gKeyboard.release(CCKeyboard::KeyUp);
    gKeyboard.release(CCKeyboard::KeyRight);
    step();
    const CCVector3 last = server.moves.back();
    EXPECT_NEAR(last.x * arena->halfWidth, local->position.x, 1.0f);
    EXPECT_NEAR(last.z * arena->halfDepth, local->position.z, 1.0f);
    const size_t stopped = server.moves.size();
    world.stepSeconds(1.0f);
    EXPECT_EQ(server.moves.size(), stopped); // nothing while standing
}

// Space shoots the nearest living enemy the camera shows, and nothing when none is in view.
TEST_F(KeyControl, SpaceShootsTheNearestLivingEnemyInView)
{
    CharacterPlayer *far = arena->createCharacter("far", "tank");
    arena->addEnemy(far);
    arena->placeCharacter("far", CCVector3{-50.0f, 0.0f, -20.0f}); // farther than "foe" after the two keep apart
    CharacterPlayer *gone = arena->createCharacter("gone", "tank");
    arena->addEnemy(gone);
    arena->placeCharacter("gone", CCVector3{10.0f, 0.0f, -15.0f});
    gone->updater->health = 0.0f; // knocked out: not a target
    step();
    ASSERT_TRUE(ArenaKeyControl::inView(enemy->position, *arena->camera));
    ASSERT_TRUE(ArenaKeyControl::inView(far->position, *arena->camera));
    EXPECT_FALSE(ArenaKeyControl::inView(CCVector3{0.0f, 0.0f, 230.0f}, *arena->camera)); // behind the eye

    gKeyboard.press(CCKeyboard::KeyFire);
    gKeyboard.release(CCKeyboard::KeyFire);
    step();
    ASSERT_EQ(server.shots.size(), 1u);
    EXPECT_EQ(server.shots[0], "foe");
    EXPECT_EQ(local->updater->shootTarget, enemy);

    // Out of view, the nearest no longer counts.
    arena->placeCharacter("foe", CCVector3{180.0f, 0.0f, 190.0f});
    arena->placeCharacter("far", CCVector3{-180.0f, 0.0f, 190.0f});
    step();
    ASSERT_FALSE(ArenaKeyControl::inView(enemy->position, *arena->camera));
    gKeyboard.press(CCKeyboard::KeyFire);
    gKeyboard.release(CCKeyboard::KeyFire);
    step();
    EXPECT_EQ(server.shots.size(), 1u);
}

// A right click on an enemy shoots it; one on open ground neither shoots nor walks.
TEST_F(KeyControl, RightClickShootsTheEnemyUnderThePointer)
{
    // Headless there is no window: give the camera a square one of its own.
    arena->camera->viewportPixels.width = 600;
    arena->camera->viewportPixels.height = 600;
    CCCameraAppUI &camera = *arena->camera;
    frustum(camera.projectionMatrix, camera.frustumLeft, camera.frustumRight, camera.frustumBottom, camera.frustumTop,
            camera.zNear, camera.zFar);
    step(10);        // the duel camera frames both fighters for this view
    camera.update(); // headless, no drawn frame builds the view that picks go through
    // The screen point whose pick ray meets the enemy.
    float hitX = -1.0f, hitY = -1.0f;
    for (int i = 1; i < 80 && hitX < 0.0f; ++i)
    {
        for (int j = 1; j < 80 && hitX < 0.0f; ++j)
        {
            const float x = i / 80.0f, y = j / 80.0f;
            if (arena->camera->project3D(x, y) &&
                lineCollisionCheck(arena->camera->rayStart, arena->camera->rayEnd, nullptr, nullptr, false,
                                   GameCollisionCharacter) == enemy)
            {
                hitX = x;
                hitY = y;
            }
        }
    }
    ASSERT_GE(hitX, 0.0f) << "the enemy is not on screen";

    // And one on open floor, well away from both fighters.
    float openX = -1.0f, openY = -1.0f;
    for (int i = 1; i < 40 && openX < 0.0f; ++i)
    {
        for (int j = 1; j < 40 && openX < 0.0f; ++j)
        {
            const float x = i / 40.0f, y = j / 40.0f;
            CCVector3 floor;
            if (arena->camera->project3DY(x, y, -1.0f, floor) && groundDistance(floor, local->position) > 30.0f &&
                groundDistance(floor, enemy->position) > 30.0f)
            {
                openX = x;
                openY = y;
            }
        }
    }
    ASSERT_GE(openX, 0.0f) << "no open floor on screen";

    gKeyboard.rightClick(openX, openY);
    step();
    EXPECT_TRUE(server.shots.empty());
    EXPECT_EQ(arena->pendingMove, nullptr);
    EXPECT_FALSE(local->updater->moving);

    gKeyboard.rightClick(hitX, hitY);
    step();
    ASSERT_EQ(server.shots.size(), 1u);
    EXPECT_EQ(server.shots[0], "foe");
}
} // namespace

namespace
{
// The players list's rows: the name cut to its column, the local player marked, health in
// whole percent rounded up (a scratch still shows), and "OUT" once knocked out.
TEST(PlayersList, RowsShowNameHealthAndWhoIsOut)
{
    struct Case
    {
        const char *name;
        float health, maxHealth;
        bool local;
        const char *row;
    };
    const Case cases[] = {
        {"ann", 250.0f, 250.0f, true, "ann             * 100%"},
        {"bob", 0.5f, 250.0f, false, "bob                 1%"},
        {"a very long name indeed", 125.0f, 250.0f, false, "a very long name   50%"},
        {"cy", 0.0f, 250.0f, false, "cy                OUT"},
        {"", -3.0f, 100.0f, true, "?               * OUT"},
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", 250.0f, 250.0f, false, "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m      100%"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         0.0f, 250.0f, false,
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9  OUT"},
    };
    for (const Case &c : cases)
    {
        char row[128];
        ScenePlayersList::rowText(row, sizeof(row), c.name, c.health, c.maxHealth, c.local);
        EXPECT_STREQ(row, c.row) << c.name;
    }
}
} // namespace
