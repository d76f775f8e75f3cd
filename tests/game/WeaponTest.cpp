// Weapons and bullets: charge, fire interval, recoil, bullet life, hits and damage.
#include "GameTestWorld.h"

#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameGeometry.h"
#include "game/MoveableBullet.h"
#include "game/SceneGameDirevezod.h"
#include "game/WeaponBase.h"
#include "rendering/CCModelBase.h"
#include "scene/CCSceneBase.h"

#include <gtest/gtest.h>

namespace
{

// Collects the scene's objects that are bullets and are not yet marked by deleteMe. A bullet that
// has ended can stay in the scene's list for some frames, so counting the list alone would count
// it too. The result is a snapshot of raw pointers: take a new one after stepping the world.
std::vector<MoveableBullet *> liveBullets(CCSceneBase *scene)
{
    std::vector<MoveableBullet *> bullets;
    for (int i = 0; i < scene->objects.count(); ++i)
    {
        auto *bullet = dynamic_cast<MoveableBullet *>(scene->objects.get(i));
        if (bullet && bullet->deleteMe == 0)
        {
            bullets.push_back(bullet);
        }
    }
    return bullets;
}

// Fixture with one armed tank in an arena. The world is declared first, so it is already
// constructed when the constructor body adds the arena to its engine.
class WeaponArena : public ::testing::Test
{
protected:
    WeaponArena() : world(gameFixtureRoot)
    {
        arena = new SceneGameDirevezod("", "test", 500.0f);
        world.engine->addScene(arena);
        shooter = arena->createCharacter("shooter", "tank");
        // Only x and z are chosen; the height is the one createCharacter gave.
        shooter->setPosition(0.0f, shooter->position.y, 100.0f);
        weapon = shooter->weapons.at(0);
    }

    GameTestWorld world;
    SceneGameDirevezod *arena;
    CharacterPlayer *shooter;
    WeaponBase *weapon;
};

TEST_F(WeaponArena, ChargeMustExceedTheTaxStrictly)
{
    // A shot costs 0.05: 0.07 allows one and leaves 0.02, and adding 0.03 then lands exactly on
    // the cost.
    weapon->charge = 0.07f;
    ASSERT_TRUE(weapon->hasCharge());
    weapon->shootWeapon(0.0f);
    EXPECT_NEAR(weapon->charge, 0.02f, 1e-6f);
    EXPECT_FALSE(weapon->hasCharge());
    weapon->recharge(0.03f);
    EXPECT_FALSE(weapon->hasCharge()); // exactly the tax is not enough
    weapon->recharge(0.001f);
    EXPECT_TRUE(weapon->hasCharge());
    // Far more than fits, to show that recharging stops at maxCharge.
    weapon->recharge(5.0f);
    EXPECT_FLOAT_EQ(weapon->charge, weapon->maxCharge);
}

TEST_F(WeaponArena, FiresOncePerIntervalAndRechargesOnlyBetweenShots)
{
    shooter->setRotationY(0.0f);
    const CCVector3 ahead{0.0f, 0.0f, -300.0f};
    int shots = 0;
    float lastShot = -1.0f;
    float now = 0.0f;
    for (int frame = 0; frame < 45; ++frame)
    {
        const float before = weapon->charge;
        // The order is repeated every frame, so the weapon's interval, not the caller, limits the
        // rate.
        shooter->updater->shootAtPoint(ahead, nullptr);
        world.step();
        now += GameTestWorld::frameSeconds;
        // A shot is recognised by its cost. Refilling at about 0.1 per second adds only some 0.003
        // in a frame, so a frame with a shot still ends about 0.047 lower, well past the 0.01
        // margin.
        if (weapon->charge < before - 0.01f)
        {
            ++shots;
            if (lastShot >= 0.0f)
            {
                EXPECT_GT(now - lastShot, weapon->fireInterval);
            }
            lastShot = now;
        }
    }
    // 1.485 s at one shot per 0.132 s (the first frame past the 0.1 s interval).
    EXPECT_GE(shots, 10);
    // Four frames of 0.033 s make 0.132 s, and 45 frames hold about 11 such gaps; one shot either
    // way is allowed.
    EXPECT_LE(shots, 12);
    EXPECT_LT(weapon->charge, 1.0f);

    // Once the order has run out: full and idle, nothing to recharge.
    world.stepSeconds(2.0f);
    weapon->charge = weapon->maxCharge;
    world.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(weapon->charge, weapon->maxCharge);
    // Below the maximum it refills at the character's rate.
    weapon->charge = 0.5f;
    world.stepSeconds(1.0f);
    EXPECT_NEAR(weapon->charge, 0.6f, 0.01f);
}

TEST_F(WeaponArena, ShotDuringTheKickDoesNotRestartIt)
{
    CCModelBase *part = weapon->weaponModel;
    const float rest = weapon->restPosition.z;
    weapon->shootWeapon(0.0f);
    EXPECT_FLOAT_EQ(weapon->recoil.z.target, rest + 1.0f);
    world.step(); // the 0.05 s kick: on the way back now
    const float during = weapon->recoil.z.amount;
    // Called directly, one frame after the first shot, this still fires: the two bullets counted
    // below show that only the kick is skipped, not the shot.
    weapon->shootWeapon(0.0f);
    EXPECT_FLOAT_EQ(weapon->recoil.z.amount, during);
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(part->position.z, rest);
    EXPECT_EQ(weapon->recoil.onInterpolated.count(), 0);
    EXPECT_EQ(liveBullets(arena).size(), 2u);
}

TEST(BulletTest, BulletThatHitsNothingGoesAfterTenSeconds)
{
    GameTestWorld world(gameFixtureRoot);
    // A bare scene: no floor or walls to stop the bullet.
    CCSceneBase *scene = new CCSceneBase();
    world.engine->addScene(scene);
    MoveableBullet *bullet = new MoveableBullet(10.0f, 200.0f);
    bullet->setCollisionSize(5.0f);
    bullet->movementDirection.z = -1.0f;
    bullet->setRotationY(90.0f); // flies along -x
    bullet->addToScene(scene);
    world.stepSeconds(9.9f);
    ASSERT_EQ(liveBullets(scene).size(), 1u);
    // 200 units a second for 9.9 s is 1980 units; the tolerance of 15 covers about two frames of
    // 6.6 units.
    EXPECT_NEAR(bullet->position.x, -200.0f * 9.9f, 15.0f);
    EXPECT_NEAR(bullet->position.z, 0.0f, 1e-3f);
    // Brings the total to 10.2 s, just past the bullet's life.
    world.stepSeconds(0.3f);
    EXPECT_TRUE(liveBullets(scene).empty());
    world.step(3);
    EXPECT_EQ(scene->objects.count(), 0); // deleted, not just flagged
}

TEST_F(WeaponArena, BulletsNeverHitTheirShooter)
{
    shooter->setRotationY(0.0f);
    // Fired backwards through the shooter's own box.
    weapon->shootWeapon(180.0f);
    world.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(shooter->updater->health, 100.0f);
}

TEST_F(WeaponArena, TwentyHitsTakeAHundredHealthToZero)
{
    CharacterPlayer *target = arena->createCharacter("target", "tank");
    target->setPosition(0.0f, target->position.y, 0.0f);
    const float heading = headingTo(shooter->position, target->position);
    for (int hit = 1; hit <= 21; ++hit)
    {
        const float before = target->updater->health;
        // Clears the push left by earlier hits, so it does not build up over the series.
        target->additionalVelocity = CCVector3{};
        weapon->shootWeapon(heading);
        // Health cannot change on hit 21, so that round passes here at once and waits below for
        // the bullet to be gone instead.
        ASSERT_TRUE(world.stepUntil(2.0f, [&] { return target->updater->health != before || hit == 21; }));
        if (hit == 21)
        {
            world.stepUntil(2.0f, [&] { return liveBullets(arena).empty(); });
            // Out of health: no more damage, but still pushed away from the shooter.
            EXPECT_FLOAT_EQ(target->updater->health, 0.0f);
            // The shooter stands at z 100 and the target at z 0, so away from the shooter is
            // negative z.
            EXPECT_LT(target->additionalVelocity.z + target->velocity.z, 0.0f);
            break;
        }
        // Each hit takes 5: hit 1 leaves 95 and hit 20 leaves 0.
        EXPECT_FLOAT_EQ(target->updater->health, 100.0f - 5.0f * static_cast<float>(hit));
    }
}

} // namespace
