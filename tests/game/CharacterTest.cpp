// Characters: the factory, the layouts on box fixtures, aiming, paired firing, impacts and
// health packs.
#include "GameTestWorld.h"

#include "engine/CCScalarHelpers.h"

#include "game/CharacterFactory.h"
#include "game/CharacterPlayerAndroid.h"
#include "game/CharacterPlayerBurger.h"
#include "game/CharacterPlayerSoldier.h"
#include "game/CharacterPlayerTank.h"
#include "game/CharacterPlayerWeb.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/CollideableParticle.h"
#include "game/PickupBase.h"
#include "game/SceneGameDirevezod.h"
#include "game/WeaponBase.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{

// The code checks that createCharacter builds the right kind of character and that layout, aiming,
// firing, hits and healing give exact numbers on small box models. The factory and layout tests
// own a character through a handle and read its fields without stepping a frame. The later tests
// use an arena fixture: the scene creates the characters, an order goes to the character or its
// updater, and stepping the world carries it out. The expected sizes and offsets follow from the
// fixture boxes, so changing a box means working them out again.
struct CharacterDeleter
{
    void operator()(CharacterPlayer *character) const
    {
        character->destruct();
        delete character;
    }
};
using CharacterHandle = std::unique_ptr<CharacterPlayer, CharacterDeleter>;

// The caller owns the character, as no scene is involved. The handle also frees it when a failed
// ASSERT leaves the test early.
CharacterHandle make(const char *type)
{
    return CharacterHandle(createCharacter(type));
}

TEST(CharacterFactoryTest, KeywordsPickTheClassAndTheStoredType)
{
    // Declared before the characters, so it is destroyed after them.
    GameTestWorld world(gameFixtureRoot);
    struct Case
    {
        const char *type;
        // type_info cannot be copied, and the object typeid refers to lasts for the whole program,
        // so a reference is enough.
        const std::type_info &kind;
        const char *stored;
    };
    // A keyword may stand anywhere in the name, and some win over others: "tankfries" holds both
    // tank and fries and becomes a burger, and "aBotweBot" becomes an android, not a web
    // character. Tanks are all stored as "tank", while the other kinds keep a plain name in full;
    // a name without a keyword ends as "aBot".
    const Case cases[] = {
        {"tank", typeid(CharacterPlayerTank), "tank"},
        {"bigtank2", typeid(CharacterPlayerTank), "tank"},
        {"soldier", typeid(CharacterPlayerSoldier), "soldier"},
        {"soldierX", typeid(CharacterPlayerSoldier), "soldierX"},
        {"miniche", typeid(CharacterPlayerSoldier), "miniche"},
        {"burger", typeid(CharacterPlayerBurger), "burger"},
        {"doublefries", typeid(CharacterPlayerBurger), "doublefries"},
        {"tankfries", typeid(CharacterPlayerBurger), "tankfries"},
        {"weBot", typeid(CharacterPlayerWeb), "weBot"},
        {"iBot", typeid(CharacterPlayerAndroid), "iBot"},
        {"aBotweBot", typeid(CharacterPlayerAndroid), "aBotweBot"},
        {"nothing", typeid(CharacterPlayerAndroid), "aBot"},
        {"", typeid(CharacterPlayerAndroid), "aBot"},
        // Types name files: one that is not a plain name falls back to its keyword.
        {"../../soldier", typeid(CharacterPlayerSoldier), "soldier"},
        {"iBot/../../x", typeid(CharacterPlayerAndroid), "iBot"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        CharacterHandle character = make(c.type);
        const CharacterPlayer &ref = *character;
        // On a reference to a polymorphic class, typeid gives the type of the object itself, so
        // this sees the subclass that the factory chose.
        EXPECT_EQ(typeid(ref), c.kind);
        EXPECT_STREQ(character->getType(), c.stored);
        EXPECT_FLOAT_EQ(character->movementSpeed, 50.0f);
        EXPECT_TRUE(character->collideableType & 32);
    }
}

TEST(CharacterLayoutTest, TallAndroidIsScaledToTwentyHighWithTwoPairedWeapons)
{
    GameTestWorld world(gameFixtureRoot);
    CharacterHandle character = make("iBot");
    auto *android = dynamic_cast<CharacterPlayerAndroid *>(character.get());
    ASSERT_NE(android, nullptr);
    // Body 2 x 4 x 1, head 1 x 1 x 1: 15 / width would make it 37.5 high.
    ASSERT_NE(android->model->scale, nullptr);
    // Body and head stack to 4 + 1 = 5, so the height limit decides: 20 / 5 = 4 instead of 15 / 2
    // = 7.5.
    EXPECT_FLOAT_EQ(android->model->scale->x, 4.0f);
    EXPECT_FLOAT_EQ(android->collisionBounds.y * 2.0f, 20.0f);
    // The collision width does not shrink with the scale: the body is only 2 x 4 = 8 wide here,
    // yet the width equals that of the soldier, whose scale is 15.
    EXPECT_FLOAT_EQ(android->collisionSize.width, 18.75f);
    // The position is the centre of the box, so half the height of 20 puts the feet on the floor
    // at 0.
    EXPECT_FLOAT_EQ(android->position.y, 10.0f);
    EXPECT_FLOAT_EQ(android->rotation.y, 180.0f);
    // Part positions are in model units before scaling. The stack of 5 is centred on the root and
    // starts at -2.5: the body's centre is at -2.5 + 2 = -0.5 and the head's at -2.5 + 4 + 0.5 =
    // 2.
    EXPECT_FLOAT_EQ(android->bodyModel->position.y, -0.5f);
    EXPECT_FLOAT_EQ(android->headModel->position.y, 2.0f);
    EXPECT_EQ(android->screenModel, nullptr); // optional part without a file
    ASSERT_NE(android->leftArmModel, nullptr);
    EXPECT_FLOAT_EQ(android->leftArmModel->position.x, -1.25f);
    EXPECT_FLOAT_EQ(android->rightArmModel->position.x, 1.25f);
    ASSERT_EQ(android->weapons.size(), 2u);
    // The right side comes first in the list, as it does for the burger; the firing order counts
    // on this index.
    EXPECT_EQ(android->weapons[0]->weaponModel, android->rightArmModel);
    for (WeaponBase *weapon : android->weapons)
    {
        EXPECT_FLOAT_EQ(weapon->fireInterval, 0.2f);
        EXPECT_FLOAT_EQ(weapon->charge, 0.5f);
        EXPECT_FLOAT_EQ(weapon->maxCharge, 0.5f);
    }
    // The total is the sum over the pair, 0.5 + 0.5, and both start full.
    EXPECT_FLOAT_EQ(android->getTotalCharge(), 1.0f);
}

TEST(CharacterLayoutTest, DoubleBurgerCarriesTwoBazookasWithMuzzlesAtTheFront)
{
    GameTestWorld world(gameFixtureRoot);
    CharacterHandle character = make("doubleburger");
    auto *burger = dynamic_cast<CharacterPlayerBurger *>(character.get());
    ASSERT_NE(burger, nullptr);
    ASSERT_NE(burger->leftWeaponModel, nullptr);
    // Body 2 x 1 x 2: scale 15 / 2; bazookas 0.5 x 0.5 x 2 beside it.
    EXPECT_FLOAT_EQ(burger->model->scale->x, 7.5f);
    EXPECT_FLOAT_EQ(burger->collisionBounds.y * 2.0f, 7.5f);
    // Half the body (1) plus half a bazooka (0.25) is 1.25, so 0.15 is left between them.
    EXPECT_FLOAT_EQ(burger->rightWeaponModel->position.x, 1.4f);
    EXPECT_FLOAT_EQ(burger->leftWeaponModel->position.x, -1.4f);
    ASSERT_EQ(burger->weapons.size(), 2u);
    const WeaponBase *right = burger->weapons[0];
    EXPECT_EQ(right->weaponModel, burger->rightWeaponModel);
    // Muzzle offsets are in world units, after scaling: 1.4 x 7.5 = 10.5 to the side, and 1.5 x
    // 7.5 = 11.25 towards -z, the front. A fixed tolerance is used because EXPECT_FLOAT_EQ against
    // 0 would allow practically no rounding error in y.
    EXPECT_NEAR(right->muzzleOffset.x, 10.5f, 1e-4f);
    EXPECT_NEAR(right->muzzleOffset.y, 0.0f, 1e-4f);
    EXPECT_NEAR(right->muzzleOffset.z, -11.25f, 1e-4f);
    EXPECT_NEAR(burger->weapons[1]->muzzleOffset.x, -10.5f, 1e-4f);
}

TEST(CharacterLayoutTest, OnlyTheExactMinicheGetsTheBazooka)
{
    GameTestWorld world(gameFixtureRoot);
    struct Case
    {
        const char *type;
        float weaponWidth; // gun 0.2, bazooka 0.4
    };
    // "soldierX" guards against matching by part of a name: it is a soldier with a name of its own
    // and still gets the gun.
    for (const Case &c : {Case{"soldier", 0.2f}, Case{"miniche", 0.4f}, Case{"soldierX", 0.2f}})
    {
        SCOPED_TRACE(c.type);
        CharacterHandle character = make(c.type);
        auto *soldier = dynamic_cast<CharacterPlayerSoldier *>(character.get());
        ASSERT_NE(soldier, nullptr);
        ASSERT_NE(soldier->weaponModel, nullptr);
        // The width of the loaded box tells which weapon file was used. It is the size in the
        // file, so the character's scale plays no part.
        EXPECT_FLOAT_EQ(static_cast<CCModelObj *>(soldier->weaponModel)->primitive->size.x, c.weaponWidth);
        ASSERT_EQ(soldier->weapons.size(), 1u);
        EXPECT_FLOAT_EQ(soldier->collisionSize.width, 18.75f);
    }
    // The gun's box is centred at (0.5, 0.5, 0.5) in its file: it is moved back onto the root,
    // through the part's half turn.
    CharacterHandle soldier = make("soldier");
    const CCModelBase *gun = static_cast<CharacterPlayerSoldier *>(soldier.get())->weaponModel;
    // Moving the box back by its centre alone would give (-0.5, -0.5, -0.5); the half turn about y
    // flips the signs of x and z but leaves y.
    EXPECT_FLOAT_EQ(gun->position.x, 0.5f);
    EXPECT_FLOAT_EQ(gun->position.y, -0.5f);
    EXPECT_FLOAT_EQ(gun->position.z, 0.5f);
    // Body 1 x 2 x 1 under a 1 x 1 x 1 head: 3 high, scale 15.
    EXPECT_FLOAT_EQ(soldier->collisionBounds.y * 2.0f, 45.0f);
}

TEST(CharacterLayoutTest, TankTurretTurnsInItsOwnHolder)
{
    GameTestWorld world(gameFixtureRoot);
    CharacterHandle character = make("tank");
    auto *tank = dynamic_cast<CharacterPlayerTank *>(character.get());
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(tank->turretHolder, nullptr);
    // updateAim turns aimModel, so for a tank the holder turns and not the root model.
    EXPECT_EQ(tank->aimModel, tank->turretHolder);
    EXPECT_NE(tank->aimModel, tank->model);
    EXPECT_FLOAT_EQ(tank->model->scale->x, 10.0f); // 20 / max(1, 2)
    // Wider than the other characters' 18.75 because the tank is scaled from 20 and not 15; both
    // widths are 1.25 times that base.
    EXPECT_FLOAT_EQ(tank->collisionSize.width, 25.0f);
    EXPECT_FLOAT_EQ(tank->collisionBounds.y * 2.0f, 10.0f);
    // The turret box is centred at (0.25, 0, 0.5): moved by (-0.25, half its height, -0.5).
    EXPECT_FLOAT_EQ(tank->headModel->position.x, -0.25f);
    EXPECT_FLOAT_EQ(tank->headModel->position.y, 0.25f);
    EXPECT_FLOAT_EQ(tank->headModel->position.z, -0.5f);
    ASSERT_EQ(tank->weapons.size(), 1u);
    EXPECT_EQ(tank->weapons[0]->weaponModel, tank->headModel);
}

// An arena with the box fixtures for characters.
class CharacterArena : public ::testing::Test
{
protected:
    CharacterArena() : world(gameFixtureRoot)
    {
        // The arena is handed to the engine and this fixture never deletes it; the pointer is only
        // for access.
        arena = new SceneGameDirevezod("", "test", 500.0f);
        world.engine->addScene(arena);
    }

    // Must come before the arena is made, which needs the engine. Each test gets a fresh fixture,
    // so ids such as "t" can be used again.
    GameTestWorld world;
    SceneGameDirevezod *arena;
};

TEST_F(CharacterArena, AimTurnsAtMost720DegreesPerSecondAndReportsWithinTen)
{
    CharacterPlayer *tank = arena->createCharacter("t", "tank");
    tank->setPosition(0.0f, tank->position.y, 0.0f);
    tank->setRotationY(0.0f);
    // Behind the tank (which faces -z at heading 0): a half turn away.
    const CCVector3 behind{0.0f, 0.0f, 100.0f};
    // aimAt only stores the wanted heading and tells whether the aim is already close enough; the
    // turning is done by updateAim.
    EXPECT_FALSE(tank->aimAt(behind));
    EXPECT_FLOAT_EQ(tank->aimRotation, 180.0f);
    tank->updateAim(0.1f);
    // 720 x 0.1 = 72 degrees. The target is exactly half a turn away, so either direction is
    // right, and angleDistance accepts both.
    EXPECT_NEAR(angleDistance(tank->aimModel->rotation.y, 0.0f), 72.0f, 1e-3f);
    EXPECT_NEAR(tank->weapons[0]->rotation.y, tank->aimModel->rotation.y, 1e-4f);
    tank->updateAim(0.1f);
    // After two updates the aim is at 144 degrees, still 36 short and outside the ten.
    EXPECT_FALSE(tank->aimAt(behind));
    tank->updateAim(0.1f); // 216 degrees: past the target, which it does not overshoot
    EXPECT_TRUE(tank->aimAt(behind));
    EXPECT_FLOAT_EQ(tank->aimModel->rotation.y, 180.0f);
    // Without a target the aim returns to the front at half the speed.
    tank->stopShooting();
    tank->updateAim(0.1f);
    // Half of 720 is 360 degrees per second, so 0.1 s brings the aim 36 degrees back from 180.
    EXPECT_NEAR(angleDistance(tank->aimModel->rotation.y, 180.0f), 36.0f, 1e-3f);
}

TEST_F(CharacterArena, PairedWeaponsNeverFireWithin50ms)
{
    CharacterPlayer *burger = arena->createCharacter("b", "doubleburger");
    ASSERT_EQ(burger->weapons.size(), 2u);
    burger->setRotationY(0.0f);
    // Straight along -z, the front at heading 0, so no turn delays the first shot.
    const CCVector3 ahead{burger->position.x, 0.0f, burger->position.z - 200.0f};
    struct Shot
    {
        int weapon;
        float time;
    };
    std::vector<Shot> shots;
    float now = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        // Shots are not reported, so they are read from the charge: a drop of more than 0.01 over
        // one step counts as a shot of that weapon, while a rise from recharging does not.
        float charges[2] = {burger->weapons[0]->charge, burger->weapons[1]->charge};
        burger->updater->shootAtPoint(ahead, nullptr);
        world.step();
        now += GameTestWorld::frameSeconds;
        for (int w = 0; w < 2; ++w)
        {
            if (burger->weapons[static_cast<size_t>(w)]->charge < charges[w] - 0.01f)
            {
                shots.push_back({w, now});
            }
        }
    }
    // Also protects the reads of shots[0] and shots[1] at the end.
    ASSERT_GE(shots.size(), 4u);
    for (size_t i = 1; i < shots.size(); ++i)
    {
        // The 50 ms rule is between the two weapons; shots of the same weapon are held to the
        // longer interval below.
        if (shots[i].weapon != shots[i - 1].weapon)
        {
            EXPECT_GE(shots[i].time - shots[i - 1].time, 0.05f) << "shot " << i;
        }
        // Each weapon keeps its own interval of 0.2 s.
        for (size_t j = 0; j < i; ++j)
        {
            if (shots[j].weapon == shots[i].weapon)
            {
                // Times are sums of whole frames in float, so a little less than 0.2 is allowed.
                EXPECT_GT(shots[i].time - shots[j].time, 0.19f);
            }
        }
    }
    EXPECT_EQ(shots[0].weapon, 0);
    EXPECT_EQ(shots[1].weapon, 1);
}

int countParticles(SceneGameDirevezod *arena)
{
    int count = 0;
    for (int i = 0; i < arena->objects.count(); ++i)
    {
        CCObject *object = arena->objects.get(i);
        // An object marked for deletion can still be in the list, so it must not be counted as a
        // visible flash.
        count += (dynamic_cast<CollideableParticle *>(object) && object->deleteMe == 0) ? 1 : 0;
    }
    return count;
}

TEST_F(CharacterArena, TwoHitsWithinAQuarterSecondMakeOneImpactButBothCount)
{
    CharacterPlayer *tank = arena->createCharacter("t", "tank");
    world.stepSeconds(0.5f); // the engine's clock must be past the first quarter second
    tank->reportAttack(nullptr, 200.0f, 5.0f, 0.0f, 0.0f, -200.0f);
    world.step();
    tank->reportAttack(nullptr, 200.0f, 5.0f, 0.0f, 0.0f, -200.0f);
    EXPECT_EQ(countParticles(arena), 1);
    // The second hit shows no flash but still takes its 5: 100 - 5 - 5 = 90.
    EXPECT_FLOAT_EQ(tank->updater->health, 90.0f);
    world.stepSeconds(0.3f);
    tank->reportAttack(nullptr, 200.0f, 5.0f, 0.0f, 0.0f, -200.0f);
    // More than a quarter second has passed since the first flash, so a new one appears, and the
    // first is still alive beside it.
    EXPECT_EQ(countParticles(arena), 2);
    // The flash goes after its short life.
    world.stepSeconds(1.0f);
    EXPECT_EQ(countParticles(arena), 0);

    // Without a controller a hit is ignored.
    tank->setUpdater(nullptr);
    // Only the result can be checked, because the health is kept in the controller that was just
    // removed.
    EXPECT_EQ(tank->reportAttack(nullptr, 200.0f, 5.0f, 0.0f, 0.0f, 1.0f), 0);
}

TEST_F(CharacterArena, CharactersWalkThroughHealthPacksAndAreHealed)
{
    CharacterPlayer *walker = arena->createCharacter("w", "tank");
    walker->setPosition(0.0f, walker->position.y, 100.0f);
    walker->updater->health = 40.0f;
    PickupBase *pack = arena->spawnPickup("healthpack", "health", "7");
    // On the straight line from 100 to the goal at 0, so the walk has to cross it.
    pack->setPosition(0.0f, pack->position.y, 60.0f);
    walker->updater->gotoLocation(CCVector3{0.0f, 0.0f, 0.0f});
    // 100 units at a speed of 50 take about 2 s, well inside the 5 s limit.
    ASSERT_TRUE(world.stepUntil(5.0f, [&] { return !walker->updater->moving; }));
    EXPECT_NEAR(walker->position.z, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(walker->updater->health, 100.0f);
    EXPECT_EQ(arena->pickups.count(), 0);
}

} // namespace
