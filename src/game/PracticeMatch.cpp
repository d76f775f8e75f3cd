/*
 * Fills an arena for a match against the computer. buildPracticeMatch places the obstacles, lets a
 * callback create the fighters, then finds them again through the arena, so the callback has to
 * register them there. Positions, pickups, the opponent's controller and health follow, and the
 * introduction comes last, once everything is in place.
 */
#include "game/PracticeMatch.h"

#include "engine/CCText.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/PickupBase.h"
#include "game/SceneGameDeathmatch.h"
#include "game/SceneGameDirevezod.h"

namespace
{
struct ObstaclePlace
{
    float x, z;
};
constexpr ObstaclePlace kObstacles[] = {
    {0.0f, 0.0f}, {-50.0f, -100.0f}, {50.0f, -100.0f}, {-50.0f, 100.0f}, {50.0f, 100.0f}};
constexpr float kObstacleWidth = 30.0f;
constexpr float kFighterX = 50.0f;
constexpr int kPickupCount = 4;
constexpr float kPickupSpread = 0.9f;
constexpr float kRoamRangeSquared = 5625.0f; // 75 units
constexpr int kRoamWaypoints = 50;
constexpr float kOpponentSpeed = 0.5f;
constexpr float kPracticeHealth = 250.0f;

// One of -1.0, -0.8, ..., 1.0.
float randomSpread(GameRandom &random)
{
    // A draw of 3 gives (0.3 - 0.5) * 2 = -0.4.
    return (static_cast<float>(random.below(11)) * 0.1f - 0.5f) * 2.0f;
}

// Changes x and z but keeps the height the character already has. A missing fighter is skipped.
void placeAndSeparate(SceneGameDirevezod &arena, CharacterPlayer *character, float x)
{
    if (character)
    {
        character->setPosition(x, character->position.y, 0.0f);
        arena.separate(character);
    }
}
} // namespace

bool isComputerPlayer(const char *userID)
{
    return CCText::equals(userID, practiceOpponentID) || CCText::equals(userID, computerPlayerID);
}

void addPracticePlayers(SceneGameDirevezod &arena, const char *localID, const char *localType, const char *opponentType)
{
    arena.addLocalPlayer(arena.createCharacter(localID, localType));
    // The opponent must carry this id, because buildPracticeMatch looks it up by it.
    arena.addEnemy(arena.createCharacter(practiceOpponentID, opponentType));
}

bool buildPracticeMatch(SceneGameDirevezod &arena, const std::function<void(SceneGameDirevezod &)> &createPlayers)
{
    for (const ObstaclePlace &place : kObstacles)
    {
        arena.spawnStaticObject("sandbag", "barbedwire.obj", "barbedwire_diffuse.png", kObstacleWidth, place.x,
                                place.z);
    }
    if (createPlayers)
    {
        createPlayers(arena);
    }

    CharacterPlayer *local = arena.localPlayer;
    CharacterPlayer *opponent = arena.findCharacter(practiceOpponentID);
    // The local player may itself carry the opponent's id. Without this check it would be moved to
    // the other side and handed to the computer, with itself as the enemy.
    if (opponent == local)
    {
        opponent = nullptr;
    }
    placeAndSeparate(arena, local, -kFighterX);
    placeAndSeparate(arena, opponent, kFighterX);

    for (int i = 0; i < kPickupCount; ++i)
    {
        PickupBase *pickup = arena.spawnPickup("healthpack", "health", nullptr);
        // The spread is a share of the half extent: in an arena with halfWidth 100, x runs from
        // -90 to 90 in steps of 18, which keeps pickups off the outer tenth. Two pickups may draw
        // the same spot, so separate runs after each placement.
        const float x = kPickupSpread * arena.halfWidth * randomSpread(arena.random);
        const float z = kPickupSpread * arena.halfDepth * randomSpread(arena.random);
        pickup->setPosition(x, pickup->position.y, z);
        arena.separate(pickup);
    }

    if (opponent)
    {
        CharacterUpdaterAI *ai = arena.createAIController();
        ai->active = false;
        opponent->setUpdater(ai);
        ai->addWaypointsAround(kRoamRangeSquared, kRoamWaypoints);
        ai->setWaypointMode(CharacterUpdaterAI::WaypointsRoam);
        ai->speedFactor = kOpponentSpeed;
        // May be null when no local player was created; the controller is set up all the same.
        ai->enemy = local;
    }

    // Either pointer can be null here, so each is tested before its id is taken.
    for (CharacterPlayer *fighter : {local, opponent})
    {
        if (fighter)
        {
            arena.setHealth(CharacterPlayer::idOf(fighter), kPracticeHealth, true);
        }
    }

    // Counts the arena's characters rather than testing the two pointers. By now the obstacles,
    // pickups and any lone fighter have been set up, and they stay when this returns false.
    if (arena.characters.count() < 2)
    {
        return false;
    }
    // Only a deathmatch arena has an introduction to start; another kind of arena still returns
    // true without one.
    if (SceneGameDeathmatch *duel = dynamic_cast<SceneGameDeathmatch *>(&arena))
    {
        duel->startIntroduction();
    }
    return true;
}
