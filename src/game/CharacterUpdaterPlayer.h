#pragma once

#include "engine/CCUpdater.h"
#include "engine/CCVector3.h"

#include <memory>

class CCCollideable;
class CharacterPlayer;
class PathNetwork;
struct PathNode;
struct PathRecord;

// The controller of one character: owns its health, walks it to a location (straight, or along
// the arena's path network around obstacles), turns it, and runs its shooting at a target. The
// local player's controller is fed by taps, a remote player's by server messages. Owned by its
// character (CharacterPlayer::setUpdater), which runs it every frame.
class CharacterUpdaterPlayer : public CCUpdater
{
public:
    static constexpr float noDistance = 3.4028235e38f;

    explicit CharacterUpdaterPlayer(PathNetwork *pathNetwork);
    ~CharacterUpdaterPlayer() override;
    CharacterUpdaterPlayer(const CharacterUpdaterPlayer &) = delete;
    CharacterUpdaterPlayer &operator=(const CharacterUpdaterPlayer &) = delete;

    bool update(float delta) override;

    virtual bool isAI() const;
    // The character bumped into something.
    virtual void collided();
    // Applies a hit: damage while alive, and a push along the hit's direction.
    virtual bool reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z);
    virtual void updateMovement(float delta);
    // Near the goal: turn on the spot, then creep in; true once it overshoots (arrived).
    virtual bool checkArrival(float distance, float delta);
    // Turns the character towards location by at most 720 degrees per second; returns the
    // heading of location.
    virtual float turnTowards(const CCVector3 &location, float delta);

    void gotoLocation(const CCVector3 &location);
    void planPath(const CCVector3 &location);
    void moveTo(const CCVector3 &location);
    // Stands still where the character is (a held walk key let go).
    void stopMoving();
    void shootAt(CharacterPlayer *target);
    void shootAtPoint(const CCVector3 &point, CharacterPlayer *target);
    void stopShooting();
    // The character is about to be deleted: forget every reference to it.
    virtual void forgetCharacter(CharacterPlayer *gone);
    // The network's links were rebuilt: forget every plan that points into them.
    virtual void pathNetworkChanged();
    void dropPath();
    // B is reachable in a straight line from the character's position.
    bool isVisibleFromCharacter(const CCVector3 &point) const;

    bool active = true;
    PathNetwork *pathNetwork;             // not owned: the arena's
    CharacterPlayer *character = nullptr; // set by CharacterPlayer::setUpdater
    float health = 100.0f;
    float maxHealth = 100.0f;
    bool moving = false;
    CCVector3 goal;
    float lastGoalDistance = noDistance;
    float speedFactor = 1.0f; // forward input while walking
    enum ShootState
    {
        ShootStateShooting = 0,
        ShootStateCooling = 1,
        ShootStateIdle = 2,
    };
    int shootState = ShootStateIdle;
    float shootTimer = 0.0f;
    CCVector3 aimPoint;
    CharacterPlayer *shootTarget = nullptr; // not owned
    PathNode *startNode = nullptr;
    std::unique_ptr<PathRecord> path;
    PathNode *pathStart = nullptr;
    int pathIndex = -1;

protected:
    void setForwardInput(float input);
    float distanceToGoal() const;

private:
    // The steps of updateMovement() along a path: to its start node, then link by link; and
    // at the next node, on to the one after (or straight to the goal once it is in sight).
    void followPath(float delta);
    void followPathLink(float delta);
    void reachPathNode(PathNode *target, float distance);
};
