#include "game/PathNetwork.h"

#include "game/GameGeometry.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
constexpr float kObstacleMargin = 25.0f;
constexpr float kNodeSpacing = 50.0f;
constexpr float kPlanningGap = 0.01f;
} // namespace

PathNetwork::PathNetwork()
{
    nodes.reserve(initialCapacity);
}

void PathNetwork::clear()
{
    nodes.clear();
    lastPath = PathRecord();
}

void PathNetwork::clearLinks()
{
    for (auto &node : nodes)
    {
        node->links.clear();
    }
    lastPath = PathRecord();
}

void PathNetwork::addNode(float x, float z)
{
    auto node = std::make_unique<PathNode>();
    node->point = CCVector3{x, 0.0f, z};
    nodes.push_back(std::move(node));
}

void PathNetwork::addObstacleNodes(const CCCollideable &obstacle, float floorHalfWidth, float floorHalfDepth)
{
    const CCVector3 &centre = obstacle.position;
    const CCVector3 &bounds = obstacle.collisionBounds;
    const float x0 = centre.x - bounds.x - kObstacleMargin;
    const float x1 = centre.x + bounds.x + kObstacleMargin;
    const float z0 = centre.z - bounds.z - kObstacleMargin;
    const float z1 = centre.z + bounds.z + kObstacleMargin;
    // round(r + 0.5): one more column than whole spacings fit, so no gap exceeds the spacing.
    // Capped: a width no floor could hold must neither overflow the count nor cost a loop the
    // length of the obstacle.
    const float stepsX = std::round((x1 - x0) / kNodeSpacing + 0.5f);
    const float stepsZ = std::round((z1 - z0) / kNodeSpacing + 0.5f);
    if (!std::isfinite(stepsX) || !std::isfinite(stepsZ))
    {
        return;
    }
    constexpr float kMaxSteps = 1 << 20;
    const int nx = static_cast<int>(std::clamp(stepsX, 1.0f, kMaxSteps));
    const int nz = static_cast<int>(std::clamp(stepsZ, 1.0f, kMaxSteps));
    const float dx = (x1 - x0) / static_cast<float>(nx);
    const float dz = (z1 - z0) / static_cast<float>(nz);

    auto addInsideFloor = [&](float x, float z) {
        if (std::fabs(x) < floorHalfWidth && std::fabs(z) < floorHalfDepth)
        {
            addNode(x, z);
        }
    };
    // Only the columns that can lie on the floor, give or take one: the others would be dropped.
    const auto column = [&](double at) { return static_cast<int>(std::clamp(at, 0.0, double(nx))); };
    const int first = column(std::ceil((double(-floorHalfWidth) - x0) / dx) - 1.0);
    const int last = column(std::floor((double(floorHalfWidth) - x0) / dx) + 1.0);
    // Columns by index rather than by accumulating dx, so rounding never drops the last one.
    for (int i = first; i <= last; ++i)
    {
        const float x = x0 + dx * static_cast<float>(i);
        addInsideFloor(x, z0);
        addInsideFloor(x, z1);
    }
    // One row just inside the near edge; with two rows of spacing that is the middle row.
    if (nz >= 2)
    {
        for (int i = first; i <= last; ++i)
        {
            addInsideFloor(x0 + dx * static_cast<float>(i), z0 + dz);
        }
    }
}

bool PathNetwork::isVisible(CCCollideable &character, const CCVector3 &from, const CCVector3 &to)
{
    CCVector3 walker = from;
    return pathCollisionCheck(&character, walker, to) == nullptr;
}

void PathNetwork::connectNodes(CCCollideable &character)
{
    // Links are planned with twice the character's footprint, so that a path keeps clear of
    // corners instead of grazing them. Less the contact gap: boxes that only touch count as
    // overlapping, and the widest character (the tank, 25) doubled exactly reaches an obstacle
    // from the nodes 25 away from it, which would leave its network without a single link.
    const CCVector3 bounds = character.collisionBounds;
    character.setCollisionBounds(bounds.x * 2.0f - kPlanningGap, bounds.y, bounds.z * 2.0f - kPlanningGap);
    for (auto &a : nodes)
    {
        for (auto &b : nodes)
        {
            if (a == b)
            {
                continue;
            }
            const float distanceSquared = groundDistanceSquared(a->point, b->point);
            if (distanceSquared >= linkRangeSquared || !isVisible(character, a->point, b->point))
            {
                continue;
            }
            const float heading = headingTo(a->point, b->point);
            auto same = std::find_if(a->links.begin(), a->links.end(),
                                     [heading](const PathLink &link) { return link.heading == heading; });
            if (same == a->links.end())
            {
                a->links.push_back(PathLink{distanceSquared, heading, b.get()});
            }
            else if (same->distanceSquared > distanceSquared)
            {
                same->distanceSquared = distanceSquared;
                same->target = b.get();
            }
        }
    }
    character.setCollisionBounds(bounds.x, bounds.y, bounds.z);
}

PathNode *PathNetwork::nearestNode(CCCollideable &character, const CCVector3 &position, bool requireLinks) const
{
    // Nearest first, so the (costly) visibility test stops at the first node that passes.
    std::vector<std::pair<float, PathNode *>> candidates;
    candidates.reserve(nodes.size());
    for (const auto &node : nodes)
    {
        if (!requireLinks || !node->links.empty())
        {
            candidates.emplace_back(groundDistanceSquared(node->point, position), node.get());
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &candidate : candidates)
    {
        if (isVisible(character, position, candidate.second->point))
        {
            return candidate.second;
        }
    }
    return nullptr;
}

bool PathNetwork::findPath(PathNode *from, PathNode *to)
{
    lastPath = PathRecord();
    lastPath.startNode = from;
    if (!from || !to)
    {
        return false;
    }
    std::vector<PathNode *> visited;
    visited.reserve(maxVisited);
    return search(from, to, 0, visited);
}

bool PathNetwork::search(PathNode *node, PathNode *goal, int depth, std::vector<PathNode *> &visited)
{
    if (node == goal)
    {
        lastPath.hops = depth;
        return true;
    }
    if (depth >= maxDepth || static_cast<int>(visited.size()) >= maxVisited)
    {
        return false;
    }
    visited.push_back(node);

    // Greedy: links whose target lies nearest the goal first.
    std::vector<int> order(node->links.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        order[i] = static_cast<int>(i);
    }
    std::stable_sort(order.begin(), order.end(), [node, goal](int a, int b) {
        return groundDistanceSquared(node->links[static_cast<size_t>(a)].target->point, goal->point) <
               groundDistanceSquared(node->links[static_cast<size_t>(b)].target->point, goal->point);
    });

    for (int index : order)
    {
        if (static_cast<int>(visited.size()) >= maxVisited)
        {
            break;
        }
        const PathLink &link = node->links[static_cast<size_t>(index)];
        if (std::find(visited.begin(), visited.end(), link.target) != visited.end())
        {
            continue;
        }
        lastPath.links[depth] = index;
        if (search(link.target, goal, depth + 1, visited))
        {
            lastPath.distanceSquared += link.distanceSquared;
            return true;
        }
    }
    return false;
}

std::vector<PathNode *> PathNetwork::nodesNear(const CCVector3 &position, float rangeSquared, int maxCount) const
{
    std::vector<PathNode *> result;
    for (const auto &node : nodes)
    {
        if (static_cast<int>(result.size()) >= maxCount)
        {
            break;
        }
        if (!node->links.empty() && groundDistanceSquared(node->point, position) < rangeSquared)
        {
            result.push_back(node.get());
        }
    }
    return result;
}

int PathNetwork::linkCount() const
{
    int count = 0;
    for (const auto &node : nodes)
    {
        count += static_cast<int>(node->links.size());
    }
    return count;
}
