/*
 * Makes the decisions for a computer-controlled character and leaves path following and shot
 * timing to the base class. About once a second update measures the enemy's distance and either
 * plans a chase or, when standing still, picks a waypoint. The base update then calls the
 * overridden updateMovement, which handles pauses, straight walks and roaming. Both sides share
 * goal, moving, path and startNode, so a decision made here takes effect in the same update.
 */
#include "game/CharacterUpdaterAI.h"

#include "engine/CCScalarHelpers.h"
#include "game/CharacterPlayer.h"
#include "game/GameGeometry.h"
#include "game/GameRandom.h"
#include "game/PathNetwork.h"

namespace
{
constexpr float kEnemyCheckInterval = 1.0f;
constexpr float kChaseRangeSquared = 10000.0f; // 100 units
constexpr float kShootRangeSquared = 2500.0f;  // 50 units
constexpr float kArrivalDistance = 5.0f;
constexpr int kHopsBeforeChange = 10;
} // namespace

CharacterUpdaterAI::CharacterUpdaterAI(PathNetwork *pathNetwork, GameRandom *random)
    : CharacterUpdaterPlayer(pathNetwork), random(random)
{
}

bool CharacterUpdaterAI::update(float delta)
{
    if (active && character)
    {
        // An enemy marked for deletion is released before its position is read again.
        if (enemy && enemy->deleteMe > 0)
        {
            enemy = nullptr;
        }
        else
        {
            enemyCheckTimer += delta;
            if (enemyCheckTimer > kEnemyCheckInterval)
            {
                enemyCheckTimer = 0.0f;
                // This value is kept until the next check, so the shooting test below may use a
                // distance up to about a second old.
                enemyDistanceSquared = enemy ? groundDistanceSquared(enemy->position, character->position) : noDistance;
                if (enemy && enemyDistanceSquared < kChaseRangeSquared)
                {
                    planPath(enemy->position);
                    chasing = true;
                }
                else if (!moving)
                {
                    // A chase outlives the range test: the character first finishes its walk to
                    // the enemy's last known position, and only then returns to its waypoints.
                    chasing = false;
                    if (waypointMode == WaypointsConsume)
                    {
                        consumeWaypoint();
                    }
                    else
                    {
                        nextWaypoint();
                    }
                }
            }
        }
        // Waiting for the idle state keeps a running burst from being restarted, since
        // shootAtPoint resets the timer.
        if (shootState == ShootStateIdle && chasing)
        {
            if (!enemy)
            {
                chasing = false;
            }
            else if (enemyDistanceSquared < kShootRangeSquared)
            {
                shootAtPoint(enemy->position, enemy);
            }
        }
    }
    return CharacterUpdaterPlayer::update(delta);
}

bool CharacterUpdaterAI::isAI() const
{
    return true;
}

void CharacterUpdaterAI::collided()
{
    // An inactive controller only carries out orders; it makes no choices of its own.
    if (!active)
    {
        return;
    }
    if (waypointMode == WaypointsLoop || waypointMode == WaypointsRandom)
    {
        nextWaypoint();
    }
    else if (waypointMode == WaypointsRoam)
    {
        // Bumping into something starts the hop count afresh and picks another link from the same
        // start node.
        hopCount = 0;
        goToRandomLink();
    }
}

bool CharacterUpdaterAI::reportAttack(CCCollideable *attacker, float force, float damage, float x, float y, float z)
{
    CharacterUpdaterPlayer::reportAttack(attacker, force, damage, x, y, z);
    // The base version always returns false, so the result is worked out here from the health it
    // has just reduced. It stays true for later hits.
    return health <= 0.0f;
}

void CharacterUpdaterAI::updateMovement(float delta)
{
    if (!character)
    {
        return;
    }
    // roam sets the pause and still chooses the next link, so the goal is already known while the
    // character stands. When time runs out, moveTo starts that walk again. moving stays true
    // meanwhile, which keeps update from choosing a waypoint during the rest.
    if (pauseTimer > 0.0f)
    {
        setForwardInput(0.0f);
        pauseTimer -= delta;
        if (pauseTimer <= 0.0f)
        {
            pauseTimer = 0.0f;
            if (currentLink && currentLink->target)
            {
                moveTo(currentLink->target->point);
            }
        }
        return;
    }
    if (!moving)
    {
        return;
    }
    // Planned routes are followed by the base class. Once it drops the path, the last straight
    // stretch is handled below, where arrival can lead to another waypoint.
    if (path)
    {
        CharacterUpdaterPlayer::updateMovement(delta);
        return;
    }
    const float distance = distanceToGoal();
    if (distance > kArrivalDistance)
    {
        turnTowards(goal, delta);
    }
    else if (waypointMode == WaypointsRoam && active && !chasing)
    {
        roam(distance);
    }
    else if (checkArrival(distance, delta) && active && !chasing)
    {
        // checkArrival stands first in the condition because it also steers, slows and ends the
        // walk. An inactive or chasing character needs that too, but must not pick a new waypoint.
        if (waypointMode == WaypointsConsume)
        {
            consumeWaypoint();
        }
        else
        {
            nextWaypoint();
        }
    }
    character->dirtyModelMatrix();
}

void CharacterUpdaterAI::roam(float distance)
{
    if (!currentLink || !startNode)
    {
        startNode = pathNetwork ? pathNetwork->nearestNode(*character, character->position, true) : nullptr;
        goToRandomLink();
        return;
    }
    // roam is only reached within 5 units of the goal. A link with a squared length above 10,
    // about 3.2 units, counts as walked at that point. The end of a shorter one could lie that
    // close from the outset, so it has to be approached to within 0.1.
    if (currentLink->distanceSquared > 10.0f || distance < 0.1f)
    {
        startNode = currentLink->target;
        ++hopCount;
        if (hopCount > kHopsBeforeChange)
        {
            // Now and then a rest or a change of pace, so the walk does not look mechanical.
            if (randomBelow(5) == 0)
            {
                // This gives a rest of 5 to 19 seconds. The other branch picks a speed factor from
                // 0.3 to 0.7, which the next moveTo applies.
                pauseTimer = 5.0f + static_cast<float>(randomBelow(15));
            }
            else
            {
                speedFactor = 0.3f + 0.1f * static_cast<float>(randomBelow(5));
            }
            hopCount = 0;
        }
        // Three times in five the walk keeps its direction as far as the links allow; otherwise it
        // may turn anywhere, even back.
        if (randomBelow(5) < 3)
        {
            goToStraightestLink();
        }
        else
        {
            goToRandomLink();
        }
    }
}

void CharacterUpdaterAI::forgetCharacter(CharacterPlayer *gone)
{
    CharacterUpdaterPlayer::forgetCharacter(gone);
    if (enemy == gone)
    {
        enemy = nullptr;
    }
}

void CharacterUpdaterAI::pathNetworkChanged()
{
    CharacterUpdaterPlayer::pathNetworkChanged();
    // The link is stored inside a node of the network, so the pointer must not outlive a change.
    // roam finds a new start node when it sees null.
    currentLink = nullptr;
}

void CharacterUpdaterAI::addWaypoint(const CCVector3 &location)
{
    if (waypointCount >= maxWaypoints)
    {
        return;
    }
    waypoints[waypointCount++] = location;
    // A standing character sets off at once. For one already walking, the point is only stored for
    // later.
    if (active && !moving)
    {
        waypointIndex = waypointCount - 1;
        planPath(location);
    }
}

void CharacterUpdaterAI::addWaypointsAround(float rangeSquared, int maxCount)
{
    if (!pathNetwork || !character)
    {
        return;
    }
    for (PathNode *node : pathNetwork->nodesNear(character->position, rangeSquared, maxCount))
    {
        addWaypoint(node->point);
    }
}

void CharacterUpdaterAI::setWaypointMode(int mode)
{
    waypointMode = mode;
    if (!active || !character)
    {
        return;
    }
    if (mode == WaypointsRandom && waypointCount > 0)
    {
        waypointIndex = randomBelow(waypointCount);
        moveTo(waypoints[waypointIndex]);
    }
    else if (mode == WaypointsRoam)
    {
        startNode = pathNetwork ? pathNetwork->nearestNode(*character, character->position, true) : nullptr;
        goToRandomLink();
    }
}

void CharacterUpdaterAI::nextWaypoint()
{
    if (waypointCount <= 0)
    {
        return;
    }
    if (waypointMode == WaypointsLoop)
    {
        waypointIndex = (waypointIndex + 1) % waypointCount;
    }
    else if (waypointMode == WaypointsRandom)
    {
        waypointIndex = randomBelow(waypointCount);
    }
    // Modes other than loop and random leave the index alone, so it can point past the end after
    // consumeWaypoint has shortened the list.
    if (waypointIndex >= waypointCount)
    {
        waypointIndex = 0;
    }
    planPath(waypoints[waypointIndex]);
}

void CharacterUpdaterAI::consumeWaypoint()
{
    if (waypointCount <= 0)
    {
        return;
    }
    // The front entry is the one being used up: A, B, C becomes B, C and the walk goes to B. After
    // the last one is removed no new walk is planned.
    for (int i = 1; i < waypointCount; ++i)
    {
        waypoints[i - 1] = waypoints[i];
    }
    --waypointCount;
    if (waypointCount > 0)
    {
        planPath(waypoints[0]);
    }
}

void CharacterUpdaterAI::goToLink(const PathLink *link)
{
    currentLink = link;
    if (link && link->target)
    {
        moveTo(link->target->point);
    }
}

void CharacterUpdaterAI::goToRandomLink()
{
    if (!startNode || startNode->links.empty())
    {
        return;
    }
    goToLink(&startNode->links[static_cast<size_t>(randomBelow(static_cast<int>(startNode->links.size())))]);
}

void CharacterUpdaterAI::goToStraightestLink()
{
    if (!startNode || startNode->links.empty())
    {
        return;
    }
    const PathLink *best = nullptr;
    float bestTurn = 360.0f;
    for (const PathLink &link : startNode->links)
    {
        // For a character facing 90 with links heading 80 and 200, the turns are 10 and 110, so
        // the first is taken. On a tie the earlier link wins.
        const float turn = angleDistance(link.heading, character->rotation.y);
        if (turn < bestTurn)
        {
            bestTurn = turn;
            best = &link;
        }
    }
    goToLink(best);
}

int CharacterUpdaterAI::randomBelow(int range)
{
    // Without a source each choice falls on 0, the first link or waypoint. With one, the number
    // and order of draws matter, because an extra draw shifts the results that follow in a seeded
    // match.
    return random ? random->below(range) : 0;
}
