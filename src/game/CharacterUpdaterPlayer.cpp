/*
 * Steers one character towards its goal and runs its bursts of fire, a step per update().
 * gotoLocation() chooses between a straight walk and planPath(), and both end in moveTo(), which
 * sets the goal and the forward input. updateMovement() then follows the stored path until it is
 * dropped and covers the rest as a straight walk that ends in checkArrival(). path, pathStart and
 * pathIndex belong together: pathIndex is -1 while heading for pathStart, otherwise the hop being
 * walked from it. Shooting runs beside this, whether or not the character moves.
 */
#include "game/CharacterUpdaterPlayer.h"

#include "engine/CCScalarHelpers.h"
#include "game/CharacterPlayer.h"
#include "game/GameGeometry.h"
#include "game/GameSounds.h"
#include "game/PathNetwork.h"
#include "game/SceneGameDirevezod.h"
#include "scene/CCCollisionQueries.h"

#include <cstring>

namespace
{
constexpr float kTurnSpeed = 720.0f;     // degrees per second
constexpr float kArrivalDistance = 5.0f; // straight walks switch to the arrival phase here
constexpr float kArrivalHeadingSlack = 15.0f;
// Forward is negative: this is a fifth of the full input at speedFactor 1.
constexpr float kCreepInput = -0.2f;
constexpr float kPathLookAhead = 100.0f; // path nodes nearer than this are checked for shortcuts
constexpr float kPushFactor = 0.1f;
constexpr float kShootingSeconds = 1.0f;

bool isHealthPickup(CCCollideable *collideable)
{
    const char *type = collideable->getType();
    return type && std::strcmp(type, "health") == 0;
}
} // namespace

CharacterUpdaterPlayer::CharacterUpdaterPlayer(PathNetwork *pathNetwork) : pathNetwork(pathNetwork)
{
}

CharacterUpdaterPlayer::~CharacterUpdaterPlayer()
{
    if (shootState != ShootStateIdle)
    {
        stopShooting();
    }
}

bool CharacterUpdaterPlayer::update(float delta)
{
    // A walk to a character (a chase, a tap beside an enemy) ends at arm's length from it.
    if (moving && character && character->scene && character->scene->closeToCharacterAt(character, goal))
    {
        dropPath();
        moving = false;
        setForwardInput(0.0f);
    }
    updateMovement(delta);
    if (!character)
    {
        return true;
    }
    if (shootState == ShootStateCooling)
    {
        // Cooling counts down at double speed, so a full burst of 1 second is followed by half a
        // second of cooling.
        shootTimer -= 2.0f * delta;
        if (shootTimer <= 0.0f)
        {
            stopShooting();
        }
    }
    else if (shootState == ShootStateShooting)
    {
        // A target being deleted is let go, but the burst runs on at the last aimPoint.
        if (shootTarget && shootTarget->deleteMe > 0)
        {
            shootTarget = nullptr;
        }
        else if (shootTarget && shootTimer > 0.0f)
        {
            aimPoint = shootTarget->position;
        }
        character->shootAt(aimPoint);
        shootTimer += delta;
        if (shootTimer >= kShootingSeconds)
        {
            shootTimer = kShootingSeconds;
            shootState = ShootStateCooling;
            shootTarget = nullptr;
        }
    }
    return true;
}

bool CharacterUpdaterPlayer::isAI() const
{
    return false;
}

void CharacterUpdaterPlayer::collided()
{
}

bool CharacterUpdaterPlayer::reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z)
{
    // Health that has run out is not reduced again, so the knock-out sounds once. The push below
    // applies either way.
    if (health > 0.0f)
    {
        health -= damage;
        if (health <= 0.0f)
        {
            GameSounds::knockOut(character);
        }
    }
    if (!character)
    {
        return false;
    }
    // Normalised by the largest component, not the length: a diagonal hit pushes at full force
    // on both axes.
    const CCVector3 direction = divideByLargestComponent(CCVector3{x, y, z});
    // A force of 50 gives a push of 5; along (3, 0, 4), which scales to (0.75, 0, 1), it adds
    // (3.75, 0, 5).
    const float push = force * kPushFactor;
    character->additionalVelocity.x += direction.x * push;
    character->additionalVelocity.y += direction.y * push;
    character->additionalVelocity.z += direction.z * push;
    if (character->scene)
    {
        character->scene->characterAttacked(attacker, character, damage);
    }
    return false;
}

void CharacterUpdaterPlayer::updateMovement(float delta)
{
    if (!moving || !character)
    {
        return;
    }
    if (path && pathStart)
    {
        followPath(delta);
    }
    else if (path)
    {
        // Without its start node a path cannot be followed; the next frame walks straight.
        dropPath();
    }
    else
    {
        const float distance = distanceToGoal();
        if (distance > kArrivalDistance)
        {
            turnTowards(goal, delta);
        }
        else
        {
            checkArrival(distance, delta);
        }
    }
    character->dirtyModelMatrix();
}

void CharacterUpdaterPlayer::followPath(float delta)
{
    if (pathIndex == -1)
    {
        turnTowards(pathStart->point, delta);
        if (groundDistance(character->position, pathStart->point) < 1.0f)
        {
            // Within 1 unit of the start node the first link begins on the next frame.
            pathIndex = 0;
        }
    }
    else if (pathIndex >= path->hops)
    {
        // A path of no hops: its start node is reached, the rest is a straight walk.
        dropPath();
    }
    else
    {
        followPathLink(delta);
    }
}

void CharacterUpdaterPlayer::followPathLink(float delta)
{
    // The stored number counts within the current node's own links, so pathStart and pathIndex
    // must move on together, as reachPathNode() does.
    const int linkIndex = path->links[pathIndex];
    if (linkIndex < 0 || linkIndex >= static_cast<int>(pathStart->links.size()) ||
        !pathStart->links[static_cast<size_t>(linkIndex)].target)
    {
        lastGoalDistance = noDistance;
        goal.y = character->collisionBounds.y;
        setForwardInput(-speedFactor);
        return;
    }
    PathNode *target = pathStart->links[static_cast<size_t>(linkIndex)].target;
    turnTowards(target->point, delta);
    const float distance = groundDistance(character->position, target->point);
    if (distance < kPathLookAhead)
    {
        reachPathNode(target, distance);
    }
}

void CharacterUpdaterPlayer::reachPathNode(PathNode *target, float distance)
{
    bool advance = false;
    // Reached means nearer than the character's half height plus 0.1: 10.1 units for a half height
    // of 10.
    if (distance < character->collisionBounds.y + 0.1f)
    {
        advance = true;
    }
    else if (isVisibleFromCharacter(goal))
    {
        // advance stays false here, so the path just freed is not read again below.
        dropPath();
    }
    else if (pathIndex + 1 < path->hops)
    {
        // Corner cutting: once the node after this one is in sight, head for it.
        const int nextIndex = path->links[pathIndex + 1];
        if (nextIndex >= 0 && nextIndex < static_cast<int>(target->links.size()))
        {
            PathNode *next = target->links[static_cast<size_t>(nextIndex)].target;
            advance = next && isVisibleFromCharacter(next->point);
        }
    }
    if (advance)
    {
        pathStart = target;
        startNode = target;
        ++pathIndex;
        // After the last hop the path is dropped, and the stretch from the node to the goal is a
        // straight walk.
        if (pathIndex >= path->hops)
        {
            dropPath();
        }
    }
}

bool CharacterUpdaterPlayer::checkArrival(float distance, float delta)
{
    // noDistance marks that the character has not lined up yet: it stands and turns until within
    // 15 degrees of the goal, then stores its distance for the creep to compare with.
    if (lastGoalDistance == noDistance)
    {
        const float heading = headingTo(character->position, goal);
        if (angleDistance(character->rotation.y, heading) > kArrivalHeadingSlack)
        {
            turnTowards(goal, delta);
            setForwardInput(0.0f);
        }
        else
        {
            lastGoalDistance = distance;
        }
        return false;
    }
    // The creep does not steer, so it may pass beside the goal. Distances of 0.3, 0.1, 0.2 end the
    // walk at 0.2, the first one that grows.
    if (distance > lastGoalDistance)
    {
        // Overshot: stand exactly on the goal when that spot is free.
        if (!collisionCheck(character, goal, true, CCCollisionInTree))
        {
            character->setPosition(goal.x, goal.y, goal.z);
        }
        setForwardInput(0.0f);
        moving = false;
        return true;
    }
    lastGoalDistance = distance;
    setForwardInput(kCreepInput);
    return false;
}

float CharacterUpdaterPlayer::turnTowards(const CCVector3 &location, float delta)
{
    // The result is the heading aimed for, which the character may not have reached yet: a frame
    // of 1/60 second turns it by 12 degrees at most.
    const float heading = headingTo(character->position, location);
    float rotation = character->rotation.y;
    if (rotateTowardAngle(rotation, heading, kTurnSpeed * delta))
    {
        character->setRotationY(rotation);
    }
    return heading;
}

void CharacterUpdaterPlayer::gotoLocation(const CCVector3 &location)
{
    if (!character)
    {
        return;
    }
    CCVector3 walker = character->position;
    CCCollideable *blocker = pathCollisionCheck(character, walker, location);
    // A health pickup in the way does not count as an obstacle, so the character walks straight to
    // or through its place.
    if (!blocker || isHealthPickup(blocker))
    {
        // moveTo() leaves the path alone, so an old one must go first or updateMovement() would
        // keep following it.
        dropPath();
        moveTo(location);
        return;
    }
    planPath(location);
}

void CharacterUpdaterPlayer::planPath(const CCVector3 &location)
{
    if (!character)
    {
        return;
    }
    bool keep = false;
    PathNode *goalNode = pathNetwork ? pathNetwork->nearestNode(*character, location, false) : nullptr;
    if (goalNode)
    {
        startNode = pathNetwork->nearestNode(*character, character->position, true);
        if (startNode && pathNetwork->findPath(startNode, goalNode))
        {
            // The controller keeps its own record, apart from the network's lastPath.
            path = std::make_unique<PathRecord>(pathNetwork->lastPath);
            pathStart = startNode;
            if (path->hops > 0)
            {
                PathNode *first = startNode->links[static_cast<size_t>(path->links[0])].target;
                // Already in sight of the first hop's node: no need to step back to the start.
                pathIndex = isVisibleFromCharacter(first->point) ? 0 : -1;
                keep = true;
            }
            else
            {
                pathIndex = -1;
                // With no hops, the start node is worth a detour only when the goal is out of
                // sight; otherwise the walk is straight.
                keep = !isVisibleFromCharacter(location);
            }
        }
    }
    // No network, no node or no route also ends here, and the character tries the straight line.
    if (!keep)
    {
        dropPath();
    }
    moveTo(location);
}

void CharacterUpdaterPlayer::moveTo(const CCVector3 &location)
{
    if (!character)
    {
        return;
    }
    moving = true;
    goal = location;
    // The goal is put at the character's standing height, whatever height was asked for.
    goal.y = character->collisionBounds.y;
    // Restarts the arrival phase, so a new goal is not compared with the distance to the old one.
    lastGoalDistance = noDistance;
    setForwardInput(-speedFactor);
}

void CharacterUpdaterPlayer::shootAt(CharacterPlayer *target)
{
    if (!target || !character)
    {
        return;
    }
    CCVector3 point = target->position;
    point.y += character->collisionBounds.y;
    shootAtPoint(point, target);
}

void CharacterUpdaterPlayer::shootAtPoint(const CCVector3 &point, CharacterPlayer *target)
{
    // Starts a fresh burst from any state, cutting a running burst or cooling short. A null target
    // keeps the aim on the fixed point.
    shootState = ShootStateShooting;
    aimPoint = point;
    shootTimer = 0.0f;
    shootTarget = target;
}

void CharacterUpdaterPlayer::stopShooting()
{
    shootState = ShootStateIdle;
    if (character)
    {
        character->stopShooting();
    }
}

void CharacterUpdaterPlayer::forgetCharacter(CharacterPlayer *gone)
{
    // Only the pointer is cleared; a running burst goes on at the last aimPoint.
    if (shootTarget == gone)
    {
        shootTarget = nullptr;
    }
}

void CharacterUpdaterPlayer::pathNetworkChanged()
{
    // Must be read before dropPath() clears it. Only a walk along a path is planned anew; a
    // straight walk holds no nodes and carries on.
    const bool followingPath = path != nullptr;
    dropPath();
    // dropPath() leaves startNode set, so it is cleared separately.
    startNode = nullptr;
    if (followingPath && moving && character)
    {
        planPath(goal);
    }
}

void CharacterUpdaterPlayer::stopMoving()
{
    // A burst in progress is not affected.
    moving = false;
    dropPath();
    if (character)
    {
        setForwardInput(0.0f);
    }
}

void CharacterUpdaterPlayer::dropPath()
{
    path.reset();
    pathStart = nullptr;
    pathIndex = -1;
}

bool CharacterUpdaterPlayer::isVisibleFromCharacter(const CCVector3 &point) const
{
    return character && PathNetwork::isVisible(*character, character->position, point);
}

void CharacterUpdaterPlayer::setForwardInput(float input)
{
    // Only the forward part changes, so sideways input is kept. The character must not be null.
    CCVector3 direction = character->movementDirection;
    direction.z = input;
    character->setMovementDirection(direction);
}

float CharacterUpdaterPlayer::distanceToGoal() const
{
    return groundDistance(character->position, goal);
}
