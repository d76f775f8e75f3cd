// Fights on the packaged models: every side of a theme hits every side wherever they stand, hits
// flash where they land, the duel camera keeps both fighters clear of the HUD, the battle royale's
// camera keeps to the arena, characters keep apart, and taps leave marks that can be seen.
#include "GameTestWorld.h"

#include "engine/CCColour.h"
#include "engine/CCScalarHelpers.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/CollideableIndicator.h"
#include "game/CollideableParticle.h"
#include "game/GameGeometry.h"
#include "game/ModelBounds.h"
#include "game/MoveableBullet.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "game/SceneGameDirevezod.h"
#include "game/WeaponBase.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCModelBase.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

const std::vector<std::vector<const char *>> kThemes = {
    {"tank", "soldier", "miniche"},
    {"burger", "doubleburger", "fries", "doublefries"},
    {"aBot", "iBot", "weBot"},
};

void clearBullets(SceneGameDirevezod *arena)
{
    for (int i = 0; i < arena->objects.count(); ++i)
    {
        CCObject *object = arena->objects.get(i);
        if (dynamic_cast<MoveableBullet *>(object) && object->deleteMe == 0)
        {
            object->deleteLater();
        }
    }
}

// The drawing of every character stands on the floor inside its hit box, and the box is no
// taller than needed to hold it (so it can be trusted as what a bullet meets).
TEST(FightTest, HitBoxHoldsWhatIsDrawn)
{
    GameTestWorld world;
    auto *arena = new SceneGameDirevezod("", "test", 500.0f);
    world.engine->addScene(arena);
    for (const auto &theme : kThemes)
    {
        for (const char *type : theme)
        {
            SCOPED_TRACE(type);
            CharacterPlayer *character = arena->createCharacter(type, type);
            CCVector3 low;
            CCVector3 high;
            ASSERT_TRUE(drawnBounds(character->model, low, high));
            const float half = character->collisionBounds.y;
            EXPECT_NEAR(character->position.y, half, 1e-3f);
            EXPECT_GE(low.y, -half - 1e-3f);
            EXPECT_LE(high.y, half + 1e-3f);
            EXPECT_NEAR(low.y, -half, 0.05f); // standing on the floor
        }
    }
}

enum class Shooter
{
    local,  // the player taps the target
    remote, // the server relays another player's "shootAt"
};

struct Placement
{
    float distance;
    float heading; // degrees, where the target stands seen from the shooter
};

// Runs one shooting order (a second of fire) per placement; returns the placements where fewer
// than three bullets hit.
std::vector<std::string> missedPlacements(const char *shooterType, const char *targetType, Shooter kind)
{
    const Placement placements[] = {
        {45.0f, 0.0f},    {45.0f, 135.0f},  {45.0f, 250.0f}, {45.0f, 300.0f},  {120.0f, 30.0f},  {120.0f, 90.0f},
        {120.0f, 180.0f}, {120.0f, 315.0f}, {280.0f, 45.0f}, {280.0f, 160.0f}, {280.0f, 225.0f}, {280.0f, 270.0f},
    };
    GameTestWorld world;
    auto *arena = new SceneGameDirevezod("", "test", 500.0f);
    world.engine->addScene(arena);
    CharacterPlayer *shooter = arena->createCharacter("shooter", shooterType);
    CharacterPlayer *target = arena->createCharacter("target", targetType);
    if (kind == Shooter::local)
    {
        arena->addLocalPlayer(shooter);
        arena->addEnemy(target);
    }
    else
    {
        arena->addLocalPlayer(target);
        arena->addEnemy(shooter);
    }

    std::vector<std::string> missed;
    for (const Placement &place : placements)
    {
        clearBullets(arena);
        world.step();
        const float radians = place.heading * 3.14159265f / 180.0f;
        const float dx = std::sin(radians) * place.distance * 0.5f;
        const float dz = std::cos(radians) * place.distance * 0.5f;
        shooter->setPosition(-dx, shooter->position.y, -dz);
        target->setPosition(dx, target->position.y, dz);
        shooter->setRotationY(180.0f);
        target->updater->health = 100.0f;
        world.step();

        if (kind == Shooter::local)
        {
            // A tap straight above the target.
            const CCVector3 &at = target->position;
            arena->tapRay(CCVector3{at.x, 200.0f, at.z}, CCVector3{at.x, -10.0f, at.z});
        }
        else
        {
            arena->shoot("shooter", "target");
        }
        world.stepSeconds(3.0f);
        if (target->updater->health > 100.0f - 3.0f * 5.0f)
        {
            missed.push_back(std::to_string(static_cast<int>(place.distance)) + "@" +
                             std::to_string(static_cast<int>(place.heading)));
        }
        shooter->rechargeWeapons(1.0f);
    }
    return missed;
}

std::string join(const std::vector<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
    {
        text += item + " ";
    }
    return text;
}

TEST(FightTest, EveryShooterHitsEveryTargetOfItsTheme)
{
    for (const auto &theme : kThemes)
    {
        for (const char *shooter : theme)
        {
            for (const char *target : theme)
            {
                for (Shooter kind : {Shooter::local, Shooter::remote})
                {
                    const std::vector<std::string> missed = missedPlacements(shooter, target, kind);
                    EXPECT_TRUE(missed.empty()) << (kind == Shooter::local ? "local " : "remote ") << shooter << " at "
                                                << target << " missed at distance@heading: " << join(missed);
                }
            }
        }
    }
}

CollideableParticle *firstImpact(SceneGameDirevezod *arena)
{
    for (int i = 0; i < arena->objects.count(); ++i)
    {
        auto *particle = dynamic_cast<CollideableParticle *>(arena->objects.get(i));
        if (particle && particle->deleteMe == 0)
        {
            return particle;
        }
    }
    return nullptr;
}

// The flash of a hit shows on the face of the target the bullet came through, at the bullet's
// height, and stays there until it is gone.
TEST(FightTest, ImpactShowsWhereTheBulletMetTheTarget)
{
    for (const char *shooterType : {"tank", "soldier", "weBot"})
    {
        for (float heading : {0.0f, 90.0f, 200.0f, 315.0f})
        {
            SCOPED_TRACE(std::string(shooterType) + " from " + std::to_string(static_cast<int>(heading)));
            GameTestWorld world;
            auto *arena = new SceneGameDirevezod("", "test", 500.0f);
            world.engine->addScene(arena);
            CharacterPlayer *shooter = arena->createCharacter("shooter", shooterType);
            CharacterPlayer *target = arena->createCharacter("target", shooterType);
            const float radians = heading * 3.14159265f / 180.0f;
            shooter->setPosition(-std::sin(radians) * 50.0f, shooter->position.y, -std::cos(radians) * 50.0f);
            target->setPosition(std::sin(radians) * 50.0f, target->position.y, std::cos(radians) * 50.0f);
            world.stepSeconds(0.5f); // past the first quarter second, when impacts may show
            const float bulletHeight = shooter->position.y + shooter->weapons.at(0)->muzzleOffset.y;
            const CCVector3 centre = target->position;
            shooter->updater->shootAt(target);

            CollideableParticle *impact = nullptr;
            ASSERT_TRUE(world.stepUntil(2.0f, [&] { return (impact = firstImpact(arena)) != nullptr; }));
            const CCVector3 at = impact->position;
            // On the shooter's side of the target, on its box, at the bullet's height.
            EXPECT_LT(groundDistance(at, shooter->position), groundDistance(centre, shooter->position) - 5.0f);
            const float halfWidth = target->collisionBounds.x + 1.0f;
            EXPECT_LE(std::fabs(at.x - target->position.x), halfWidth);
            EXPECT_LE(std::fabs(at.z - target->position.z), halfWidth);
            EXPECT_NEAR(at.y, bulletHeight, 0.5f);
            world.stepSeconds(0.3f);
            if (firstImpact(arena) == impact)
            {
                EXPECT_NEAR(impact->position.y, at.y, 1e-3f);
            }
        }
    }
}

// Where a world point shows in the arena camera's view as it stands (fractions, y from the top).
bool shownAt(const CCCameraAppUI &camera, const CCVector3 &point, float &x, float &y)
{
    const CCVector3 toEye = camera.position - camera.lookAt;
    const CCVector3 zAxis = normalised(toEye);
    const CCVector3 xAxis = normalised(cross(CCVector3{0.0f, 1.0f, 0.0f}, zAxis));
    const CCVector3 yAxis = cross(zAxis, xAxis);
    const CCVector3 v = point - camera.position;
    const float depth = -dot(v, zAxis);
    if (depth <= 0.0f)
    {
        return false;
    }
    const float halfHeight = std::tan(camera.fov * 3.14159265f / 360.0f);
    x = (dot(v, xAxis) / depth / (halfHeight * camera.frustumAspect) + 1.0f) * 0.5f;
    y = (1.0f - dot(v, yAxis) / depth / halfHeight) * 0.5f;
    return true;
}

// Wherever the two stand, both are seen whole with their rings, clear of the HUD, in wide, near
// square and tall windows and with the camera turned by a drag.
TEST(FightTest, DuelCameraKeepsBothFightersClearOfTheHud)
{
    struct Case
    {
        float playerX, playerZ, enemyX, enemyZ;
    };
    const Case cases[] = {
        {-50.0f, 0.0f, 50.0f, 0.0f},          // the practice start
        {0.0f, -100.0f, 0.0f, 150.0f},        // the enemy on the camera's side
        {0.0f, 150.0f, 0.0f, -150.0f},        // the enemy far ahead
        {-190.0f, 190.0f, 190.0f, -190.0f},   // opposite corners
        {190.0f, 190.0f, -190.0f, 190.0f},    // along the near wall
        {-190.0f, -190.0f, -150.0f, -190.0f}, // together in a far corner
        {100.0f, 180.0f, 120.0f, 195.0f},     // together at the near wall
        {0.0f, 0.0f, 30.0f, 10.0f},           // side by side in the middle
    };
    for (float aspect : {1.6f, 1.25f, 500.0f / 700.0f})
    {
        for (float yaw : {0.0f, 120.0f})
        {
            GameTestWorld world;
            auto *arena = new SceneGameDeathmatch("", 500.0f);
            world.engine->addScene(arena);
            CharacterPlayer *player = arena->createCharacter("me", "tank");
            CharacterPlayer *enemy = arena->createCharacter("player2", "soldier");
            arena->addLocalPlayer(player);
            arena->addEnemy(enemy);
            arena->phase = SceneGameDeathmatch::PhaseFight;
            arena->camera->frustumAspect = aspect;
            arena->camera->setFOV(arena->camera->fov);
            arena->camera->setRotationY(yaw);
            const CameraFraming::Area free = arena->hudFreeArea();
            // The HUD's rows take the bottom corners and its buttons the top one.
            EXPECT_GE(1.0f - free.bottom, 0.17f * aspect);
            EXPECT_GE(free.top, 0.075f * aspect);
            for (const Case &place : cases)
            {
                SCOPED_TRACE("aspect " + std::to_string(aspect) + " yaw " + std::to_string(yaw) + " player " +
                             std::to_string(place.playerX) + "," + std::to_string(place.playerZ) + " enemy " +
                             std::to_string(place.enemyX) + "," + std::to_string(place.enemyZ));
                player->setPosition(place.playerX, player->position.y, place.playerZ);
                enemy->setPosition(place.enemyX, enemy->position.y, place.enemyZ);
                world.stepSeconds(4.0f);
                for (const CharacterPlayer *fighter : {player, enemy})
                {
                    const CCVector3 &at = fighter->position;
                    const float ring = fighter->ringRadius();
                    const CCVector3 seen[] = {{at.x, fighter->collisionBounds.y * 2.0f, at.z},
                                              {at.x - ring, 0.0f, at.z},
                                              {at.x + ring, 0.0f, at.z},
                                              {at.x, 0.0f, at.z - ring},
                                              {at.x, 0.0f, at.z + ring}};
                    for (const CCVector3 &point : seen)
                    {
                        float x = 0.0f, y = 0.0f;
                        if (!shownAt(*arena->camera, point, x, y))
                        {
                            ADD_FAILURE() << CharacterPlayer::idOf(fighter) << " is behind the camera";
                            continue;
                        }
                        EXPECT_GE(x, free.left - 0.01f) << CharacterPlayer::idOf(fighter);
                        EXPECT_LE(x, free.right + 0.01f) << CharacterPlayer::idOf(fighter);
                        EXPECT_GE(y, free.top - 0.01f) << CharacterPlayer::idOf(fighter);
                        EXPECT_LE(y, free.bottom + 0.01f) << CharacterPlayer::idOf(fighter);
                    }
                }
            }
        }
    }
}

// The share of the view's middle column, top to bottom, that does not show the floor (a square of
// half size floorHalf round the centre) as the arena camera stands.
float offFloorShare(const CCCameraAppUI &camera, float floorHalf)
{
    const CCVector3 zAxis = normalised(camera.position - camera.lookAt);
    const CCVector3 xAxis = normalised(cross(CCVector3{0.0f, 1.0f, 0.0f}, zAxis));
    const CCVector3 yAxis = cross(zAxis, xAxis);
    const float halfHeight = std::tan(camera.fov * 3.14159265f / 360.0f);
    constexpr int rows = 100;
    int off = 0;
    for (int row = 0; row < rows; ++row)
    {
        const float up = (1.0f - 2.0f * (static_cast<float>(row) + 0.5f) / rows) * halfHeight;
        const CCVector3 ray = yAxis * up - zAxis;
        const float along = ray.y < 0.0f ? -camera.position.y / ray.y : -1.0f;
        const CCVector3 ground = camera.position + ray * along;
        if (along <= 0.0f || std::fabs(ground.x) > floorHalf || std::fabs(ground.z) > floorHalf)
        {
            ++off;
        }
    }
    return static_cast<float>(off) / rows;
}

// In a battle royale the camera shows the player and the arena wherever the player stands: near a
// wall the view does not fill up with the dark beyond the floor (no more of it than the view of
// the arena's middle shows), and the player stays in view however the camera is turned.
TEST(FightTest, BattleRoyaleCameraShowsTheArenaNearItsWalls)
{
    for (float size : {500.0f, 1000.0f})
    {
        for (float aspect : {1280.0f / 720.0f, 1.6f, 500.0f / 700.0f})
        {
            for (float yaw : {0.0f, 120.0f})
            {
                GameTestWorld world;
                auto *arena = new SceneGameBattleRoyale("br", size);
                world.engine->addScene(arena);
                CharacterPlayer *player = arena->createCharacter("me", "tank");
                arena->addLocalPlayer(player);
                arena->camera->frustumAspect = aspect;
                arena->camera->setFOV(arena->camera->fov);
                arena->camera->setRotationY(yaw);
                const float floorHalf = size * 0.5f;
                world.stepSeconds(4.0f);
                const float middle = offFloorShare(*arena->camera, floorHalf);
                const float wall = arena->halfWidth - 5.0f;
                const float places[][2] = {{0.0f, -wall},  {0.0f, wall}, {-wall, 0.0f}, {wall, 0.0f},
                                           {-wall, -wall}, {wall, wall}, {wall, -wall}};
                for (const auto &place : places)
                {
                    SCOPED_TRACE("size " + std::to_string(size) + " aspect " + std::to_string(aspect) + " yaw " +
                                 std::to_string(yaw) + " at " + std::to_string(place[0]) + "," +
                                 std::to_string(place[1]));
                    player->setPosition(place[0], player->position.y, place[1]);
                    world.stepSeconds(4.0f);
                    // Turned by a drag towards a corner, the view cannot keep off the dark
                    // without losing the player: there it only keeps the player in view.
                    if (yaw == 0.0f)
                    {
                        EXPECT_LE(offFloorShare(*arena->camera, floorHalf), std::max(0.15f, middle) + 0.02f);
                    }
                    for (float height : {0.0f, player->collisionBounds.y * 2.0f})
                    {
                        float x = 0.0f, y = 0.0f;
                        ASSERT_TRUE(
                            shownAt(*arena->camera, CCVector3{player->position.x, height, player->position.z}, x, y));
                        EXPECT_TRUE(x > 0.0f && x < 1.0f && y > 0.0f && y < 1.0f) << x << "," << y;
                    }
                }
            }
        }
    }
}

// The floor between two characters' boxes (the larger of the gaps along x and z; negative when
// they overlap).
float boxGap(CharacterPlayer *a, CharacterPlayer *b)
{
    a->refreshAABB(false);
    b->refreshAABB(false);
    const float x = std::max(a->aabbMin.x, b->aabbMin.x) - std::min(a->aabbMax.x, b->aabbMax.x);
    const float z = std::max(a->aabbMin.z, b->aabbMin.z) - std::min(a->aabbMax.z, b->aabbMax.z);
    return std::max(x, z);
}

// The computer chases the player and stops at arm's length, whether the player stands or walks
// at it; characters that touch anyway drift apart.
TEST(FightTest, CharactersKeepApart)
{
    const float kept = SceneGameDirevezod::keepApartGap * 0.5f;
    for (const char *types : {"tank/soldier", "soldier/tank", "tank/tank", "burger/doublefries", "aBot/weBot"})
    {
        for (bool playerWalksAtIt : {false, true})
        {
            const std::string pair(types);
            const std::string playerType = pair.substr(0, pair.find('/'));
            const std::string computerType = pair.substr(pair.find('/') + 1);
            SCOPED_TRACE(pair + (playerWalksAtIt ? ", the player walking at the computer" : ", the player standing"));
            GameTestWorld world;
            RecordingGameFlow flow;
            auto *arena = new SceneGameDeathmatch(nullptr, 500.0f);
            world.engine->addScene(arena);
            arena->random.setSeed(playerWalksAtIt ? 2 : 3);
            ASSERT_TRUE(buildPracticeMatch(*arena, [&](SceneGameDirevezod &a) {
                addPracticePlayers(a, "me", playerType.c_str(), computerType.c_str());
            }));
            world.stepSeconds(7.5f); // the introduction
            CharacterPlayer *player = arena->localPlayer;
            CharacterPlayer *computer = arena->findCharacter("player2");
            float closest = boxGap(player, computer);
            for (int frame = 0; frame < 40 * 30; ++frame)
            {
                if (playerWalksAtIt && frame % 90 == 0)
                {
                    player->updater->gotoLocation(computer->position);
                }
                world.step();
                closest = std::min(closest, boxGap(player, computer));
            }
            EXPECT_GE(closest, kept);
            // It came to fight, not to stand off out of range.
            EXPECT_LT(player->updater->health, player->updater->maxHealth);
        }
    }

    GameTestWorld world;
    auto *arena = new SceneGameDirevezod("", "test", 500.0f);
    world.engine->addScene(arena);
    CharacterPlayer *a = arena->createCharacter("a", "tank");
    CharacterPlayer *b = arena->createCharacter("b", "burger");
    arena->addLocalPlayer(a);
    arena->addEnemy(b);
    a->setPosition(0.0f, a->position.y, 0.0f);
    b->setPosition(a->collisionBounds.x + b->collisionBounds.x + 0.5f, b->position.y, 3.0f);
    world.stepSeconds(2.0f);
    EXPECT_GE(boxGap(a, b), kept);
}

// A shot is marked on its target, which the ring follows until the shot is over; the player
// itself grows no ring.
TEST(FightTest, ShotIsMarkedOnItsTarget)
{
    GameTestWorld world;
    auto *arena = new SceneGameDirevezod("", "test", 500.0f);
    world.engine->addScene(arena);
    CharacterPlayer *player = arena->createCharacter("me", "soldier");
    CharacterPlayer *enemy = arena->createCharacter("foe", "tank");
    arena->addLocalPlayer(player);
    arena->addEnemy(enemy);
    player->setPosition(-60.0f, player->position.y, 0.0f);
    enemy->setPosition(60.0f, enemy->position.y, 0.0f);
    world.step();
    CollideableIndicator *marker = arena->targetMarker;
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->getAlpha(), 0.0f);

    arena->tapRay(CCVector3{60.0f, 200.0f, 0.0f}, CCVector3{60.0f, -10.0f, 0.0f});
    world.step();
    EXPECT_GT(marker->getAlpha(), 0.5f);
    EXPECT_GT(marker->collisionBounds.x * 2.0f, enemy->collisionBounds.x * 2.0f); // round the target
    enemy->setPosition(60.0f, enemy->position.y, 40.0f);
    world.stepSeconds(0.5f);
    EXPECT_NEAR(marker->position.x, enemy->position.x, 0.01f);
    EXPECT_NEAR(marker->position.z, enemy->position.z, 0.01f);
    EXPECT_GT(marker->getAlpha(), 0.5f);
    if (player->shootingIndicator)
    {
        EXPECT_FLOAT_EQ(player->shootingIndicator->getAlpha() * player->shootingIndicator->scale->x, 0.0f);
    }
    world.stepSeconds(3.0f); // the shot and its cool-down are over
    EXPECT_FLOAT_EQ(marker->getAlpha(), 0.0f);
}

// The walk marker is drawn in its tint over each theme's floor: some of it must stand out
// clearly from the floor, lighter or darker.
TEST(FightTest, WalkMarkerStandsOutOnEveryFloor)
{
    GameTestWorld world;
    auto *arena = new SceneGameDirevezod("", "test", 500.0f);
    world.engine->addScene(arena);
    const CCColour tint = *arena->tapMarker->model->colour;
    const QImage marker(QString(KORVELIN_RUN_DIR "/Resources/common/fx/fx_character_highlight_texture.png"));
    ASSERT_FALSE(marker.isNull());
    auto luminance = [](float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; };
    for (const char *theme : {"tanks", "dedaduz", "androids"})
    {
        SCOPED_TRACE(theme);
        const QImage floorImage(QString(KORVELIN_RUN_DIR "/Resources/") + theme + "/levels/level_" + theme +
                                "_texture.png");
        ASSERT_FALSE(floorImage.isNull());
        // The floor's average colour.
        const QImage average = floorImage.convertToFormat(QImage::Format_ARGB32)
                                   .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QColor ground = average.pixelColor(0, 0);
        const float floorLight = luminance(ground.redF(), ground.greenF(), ground.blueF());
        float strongest = 0.0f;
        for (int y = 0; y < marker.height(); y += 2)
        {
            for (int x = 0; x < marker.width(); x += 2)
            {
                const QColor texel = marker.pixelColor(x, y);
                const float a = texel.alphaF() * tint.alpha;
                auto over = [&](float markerChannel, float tintChannel, float floorChannel) {
                    return markerChannel * tintChannel * a + floorChannel * (1.0f - a);
                };
                const float shown = luminance(over(texel.redF(), tint.red, ground.redF()),
                                              over(texel.greenF(), tint.green, ground.greenF()),
                                              over(texel.blueF(), tint.blue, ground.blueF()));
                strongest = std::max(strongest, std::fabs(shown - floorLight));
            }
        }
        EXPECT_GT(strongest, 0.4f) << "floor lightness " << floorLight;
    }
}

} // namespace
