#pragma once

#include "engine/CCVector3.h"
#include "game/CharacterUpdaterPlayer.h"

class GameRandom;
struct PathLink;

// The computer's controller: walks waypoints or roams the path network at varying speed with
// pauses, and chases and shoots an enemy that comes within 100 units. Drives the practice
// opponent and takes over a player who left a match. Created inactive for an arena that is not
// fighting yet; while inactive it only carries out orders like a player's controller.
class CharacterUpdaterAI : public CharacterUpdaterPlayer
{
public:
    static constexpr int maxWaypoints = 50;
    enum WaypointMode
    {
        WaypointsConsume = 0,
        WaypointsLoop = 1,
        WaypointsRandom = 2,
        WaypointsRoam = 3,
    };

    // random is the arena's source (not owned), so a seeded match replays exactly.
    CharacterUpdaterAI(PathNetwork *pathNetwork, GameRandom *random);

    bool update(float delta) override;
    bool isAI() const override;
    void collided() override;
    // True when the hit took the last of the health.
    bool reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z) override;
    void updateMovement(float delta) override;
    void forgetCharacter(CharacterPlayer *gone) override;
    void pathNetworkChanged() override;

    // Beyond maxWaypoints further waypoints are ignored.
    void addWaypoint(const CCVector3 &location);
    void addWaypointsAround(float rangeSquared, int maxCount);
    void setWaypointMode(int mode);

    CCVector3 waypoints[maxWaypoints];
    int waypointCount = 0;
    int waypointIndex = 0;
    int waypointMode = WaypointsConsume;
    const PathLink *currentLink = nullptr;
    int hopCount = 0;
    float pauseTimer = 0.0f;
    CharacterPlayer *enemy = nullptr; // not owned
    float enemyCheckTimer = 0.0f;
    bool chasing = false;
    float enemyDistanceSquared = noDistance;
    GameRandom *random; // not owned

private:
    void nextWaypoint();
    void consumeWaypoint();
    void goToLink(const PathLink *link);
    void goToRandomLink();
    void goToStraightestLink();
    void roam(float distance);
    int randomBelow(int range);
};
