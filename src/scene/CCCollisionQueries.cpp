#include "scene/CCCollisionQueries.h"

#include "engine/CCList.h"
#include "rendering/CCCameraBase.h"
#include "scene/CCCollideable.h"
#include "scene/CCOctree.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>

namespace
{

// Sizes that cover the game's scenes without growing: leaves and collideables of a box query,
// leaves and collideables of a frustum query.
constexpr size_t kBoxQueryLeaves = 64;
constexpr size_t kBoxQueryCollideables = 256;
constexpr size_t kFrustumLeaves = 512;
constexpr size_t kFrustumCollideables = 2048;
// Past this, a path or a move is not worth splitting further (a 600-unit arena crossed by a
// box of half size 0.01 needs 60000 steps).
constexpr int kMaxSubSteps = 100000;

struct Scratch
{
    std::vector<CCOctree *> leaves;
    std::vector<CCCollideable *> collideables;
    std::vector<char> leafInside; // frustum queries: the leaf lies wholly inside the view
};

// One scratch per nesting level, kept for the whole run.
std::vector<std::unique_ptr<Scratch>> scratchPool;
size_t scratchDepth = 0;

class ScratchLease
{
public:
    ScratchLease(size_t leaves, size_t collideables)
    {
        if (scratchDepth == scratchPool.size())
        {
            scratchPool.push_back(std::make_unique<Scratch>());
        }
        scratch = scratchPool[scratchDepth++].get();
        scratch->leaves.clear();
        scratch->collideables.clear();
        scratch->leafInside.clear();
        scratch->leaves.reserve(leaves);
        scratch->collideables.reserve(collideables);
    }
    ~ScratchLease() { --scratchDepth; }
    ScratchLease(const ScratchLease &) = delete;
    ScratchLease &operator=(const ScratchLease &) = delete;

    Scratch *scratch;
};

// Each collection marks what it took with a fresh stamp, so a collideable listed in several
// leaves is taken once without searching the result.
unsigned long long queryStamp = 0;

void collectFromLeaves(const std::vector<CCOctree *> &leaves, std::vector<CCCollideable *> &out)
{
    const unsigned long long stamp = ++queryStamp;
    for (CCOctree *leaf : leaves)
    {
        for (int i = 0; i < leaf->objects.count; ++i)
        {
            CCCollideable *collideable = leaf->objects.get<CCCollideable>(i);
            if (collideable->octreeQueryStamp == stamp)
            {
                continue;
            }
            collideable->octreeQueryStamp = stamp;
            if (collideable->deleteMe == 0)
            {
                out.push_back(collideable);
            }
        }
    }
}

void boxQuery(const CCVector3 &min, const CCVector3 &max, Scratch &scratch)
{
    CCOctree *root = collisionTreeRoot();
    if (!root)
    {
        return;
    }
    leavesInBox(root, min, max, scratch.leaves);
    collectFromLeaves(scratch.leaves, scratch.collideables);
}

// Slab test of the whole segment against a box, inclusive: does the segment touch it at all?
bool segmentTouchesBox(const CCVector3 &start, const CCVector3 &end, const CCVector3 &min, const CCVector3 &max)
{
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = e[axis] - s[axis];
        if (d == 0.0f)
        {
            if (s[axis] < lo[axis] || s[axis] > hi[axis])
            {
                return false;
            }
            continue;
        }
        float a = (lo[axis] - s[axis]) / d;
        float b = (hi[axis] - s[axis]) / d;
        if (a > b)
        {
            std::swap(a, b);
        }
        t0 = a > t0 ? a : t0;
        t1 = b < t1 ? b : t1;
        if (t0 > t1)
        {
            return false;
        }
    }
    return true;
}

void leavesOnSegment(CCOctree *node, const CCVector3 &start, const CCVector3 &end, std::vector<CCOctree *> &leaves)
{
    const auto touches = [&](const CCOctree &cube) { return segmentTouchesBox(start, end, cube.min, cube.max); };
    collectLeaves(node, touches, leaves);
}

// A node inside the frustum has all its descendants inside; one outside, all outside. Empty
// leaves are passed over before any plane is tested.
void leavesInFrustum(CCOctree *node, const float planes[6][4], bool inside, Scratch &scratch)
{
    if (node->isLeaf() && node->objects.count == 0)
    {
        return;
    }
    if (!inside)
    {
        const int result = boxInFrustum(planes, node->min, node->max);
        if (result == 0)
        {
            return;
        }
        inside = result == 2;
    }
    if (node->isLeaf())
    {
        scratch.leaves.push_back(node);
        scratch.leafInside.push_back(inside ? 1 : 0);
        return;
    }
    for (auto &child : node->children)
    {
        leavesInFrustum(child.get(), planes, inside, scratch);
    }
}

// Does a line hit count (step 1 of basicLineCollisionCheck), and where.
bool lineHitCounts(CCCollideable *collideable, const CCVector3 &start, const CCVector3 &end, bool allowInside,
                   int flags, float best, CCVector3 &point, float &distance)
{
    if (!collideable->enabled || collideable->deleteMe > 0 || (collideable->collideableType & flags) == 0)
    {
        return false;
    }
    collideable->refreshAABB(true);
    if (!lineBoxCollision(start, end, collideable->aabbMin, collideable->aabbMax, point, distance))
    {
        return false;
    }
    return distance < best && (allowInside || distance > 0.0f);
}

} // namespace

bool boxesOverlap(const CCVector3 &minA, const CCVector3 &maxA, const CCVector3 &minB, const CCVector3 &maxB)
{
    return minA.x <= maxB.x && maxA.x >= minB.x && minA.y <= maxB.y && maxA.y >= minB.y && minA.z <= maxB.z &&
           maxA.z >= minB.z;
}

void collideablesInBox(const CCVector3 &min, const CCVector3 &max, std::vector<CCCollideable *> &out)
{
    ScratchLease lease(kBoxQueryLeaves, kBoxQueryCollideables);
    boxQuery(min, max, *lease.scratch);
    out.insert(out.end(), lease.scratch->collideables.begin(), lease.scratch->collideables.end());
}

CCCollideable *collisionCheck(CCCollideable *collideable, const CCVector3 &position, bool requestCollisions, int flags)
{
    if ((collideable->collideableType & CCCollisionInTree) == 0 || collideable->octreeLeaves.count == 0)
    {
        return nullptr;
    }
    const CCVector3 &bounds = collideable->collisionBounds;
    const CCVector3 min{position.x - bounds.x, position.y - bounds.y, position.z - bounds.z};
    const CCVector3 max{position.x + bounds.x, position.y + bounds.y, position.z + bounds.z};
    ScratchLease lease(kBoxQueryLeaves, kBoxQueryCollideables);
    boxQuery(min, max, *lease.scratch);
    for (CCCollideable *candidate : lease.scratch->collideables)
    {
        const int type = candidate->collideableType;
        if (candidate == collideable || (type & CCCollisionTouchable) || (type & flags) == 0 ||
            (type & CCCollisionInTree) == 0)
        {
            continue;
        }
        // The box test first: the collision rules (virtual, both owner chains) are asked only
        // about what overlaps.
        candidate->refreshAABB(true);
        if (!boxesOverlap(min, max, candidate->aabbMin, candidate->aabbMax) || !collideable->shouldCollide(candidate, true))
        {
            continue;
        }
        CCCollideable *blocker = requestCollisions ? collideable->requestCollisionWith(candidate) : candidate;
        if (blocker)
        {
            return blocker;
        }
    }
    return nullptr;
}

CCCollideable *findCollideableInBox(const CCVector3 &min, const CCVector3 &max, CCCollideable *ignore, int flags)
{
    ScratchLease lease(kBoxQueryLeaves, kBoxQueryCollideables);
    boxQuery(min, max, *lease.scratch);
    for (CCCollideable *candidate : lease.scratch->collideables)
    {
        const int type = candidate->collideableType;
        if (candidate == ignore || (type & CCCollisionInTree) == 0 || (flags != 1 && (type & flags) == 0))
        {
            continue;
        }
        candidate->refreshAABB(true);
        if (boxesOverlap(min, max, candidate->aabbMin, candidate->aabbMax))
        {
            return candidate;
        }
    }
    return nullptr;
}

int collisionSubSteps(float ratio)
{
    if (!std::isfinite(ratio))
    {
        return 1;
    }
    if (ratio >= static_cast<float>(kMaxSubSteps))
    {
        return kMaxSubSteps;
    }
    return static_cast<int>(ratio) + 1;
}

CCCollideable *pathCollisionCheck(CCCollideable *collideable, CCVector3 &position, const CCVector3 &target)
{
    const float dx = target.x - position.x;
    const float dz = target.z - position.z;
    const float k = collideable->inverseBoundsXZ + 1.0f;
    const float rx = std::fabs(dx * k);
    const float rz = std::fabs(dz * k);
    if (rx <= 1.0f && rz <= 1.0f)
    {
        position.x += dx;
        position.z += dz;
        return collisionCheck(collideable, position, false, CCCollisionStatic);
    }
    const int n = collisionSubSteps(rx > rz ? rx : rz);
    const float stepX = dx / n;
    const float stepZ = dz / n;
    for (int i = 0; i < n; ++i)
    {
        position.x += stepX;
        position.z += stepZ;
        if (CCCollideable *blocker = collisionCheck(collideable, position, false, CCCollisionStatic))
        {
            return blocker;
        }
    }
    return nullptr;
}

bool lineBoxCollision(const CCVector3 &start, const CCVector3 &end, const CCVector3 &boxMin, const CCVector3 &boxMax,
                      CCVector3 &hitPoint, float &hitDistanceSquared)
{
    hitDistanceSquared = FLT_MAX;
    if ((start.x < boxMin.x && end.x < boxMin.x) || (start.x > boxMax.x && end.x > boxMax.x) ||
        (start.y < boxMin.y && end.y < boxMin.y) || (start.y > boxMax.y && end.y > boxMax.y) ||
        (start.z < boxMin.z && end.z < boxMin.z) || (start.z > boxMax.z && end.z > boxMax.z))
    {
        return false;
    }
    if (start.x > boxMin.x && start.x < boxMax.x && start.y > boxMin.y && start.y < boxMax.y && start.z > boxMin.z &&
        start.z < boxMax.z)
    {
        hitPoint = start;
        hitDistanceSquared = 0.0f;
        return true;
    }

    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    bool hit = false;
    // Faces in the order x = min, y = min, z = min, x = max, y = max, z = max.
    for (int face = 0; face < 6; ++face)
    {
        const int axis = face % 3;
        const float plane = face < 3 ? lo[axis] : hi[axis];
        const float d1 = s[axis] - plane;
        const float d2 = e[axis] - plane;
        if (!(d1 * d2 < 0.0f) || d1 == d2)
        {
            continue;
        }
        const float t = -d1 / (d2 - d1);
        float p[3] = {s[0] + (e[0] - s[0]) * t, s[1] + (e[1] - s[1]) * t, s[2] + (e[2] - s[2]) * t};
        p[axis] = plane;
        bool within;
        if (axis == 0)
        {
            within = p[1] >= lo[1] && p[1] < hi[1] && p[2] >= lo[2] && p[2] < hi[2];
        }
        else if (axis == 1)
        {
            within = p[2] >= lo[2] && p[2] < hi[2] && p[0] > lo[0] && p[0] < hi[0];
        }
        else
        {
            within = p[0] >= lo[0] && p[0] < hi[0] && p[1] >= lo[1] && p[1] < hi[1];
        }
        if (!within)
        {
            continue;
        }
        const float dx = p[0] - s[0];
        const float dy = p[1] - s[1];
        const float dz = p[2] - s[2];
        const float distance = dx * dx + dy * dy + dz * dz;
        if (distance < hitDistanceSquared)
        {
            hitDistanceSquared = distance;
            hitPoint = {p[0], p[1], p[2]};
            hit = true;
        }
    }
    return hit;
}

CCCollideable *basicLineCollisionCheck(CCCollideable *const *list, int count, CCCollideable *fallback,
                                       const CCVector3 &start, const CCVector3 &end, CCVector3 *hitPoint,
                                       bool allowInside, int flags, bool returnFirst)
{
    float best = FLT_MAX;
    CCCollideable *bestHit = nullptr;
    CCVector3 point;
    float distance;
    for (int i = 0; i < count; ++i)
    {
        CCCollideable *collideable = list[i];
        if (collideable == fallback || !lineHitCounts(collideable, start, end, allowInside, flags, best, point, distance))
        {
            continue;
        }
        if (hitPoint)
        {
            *hitPoint = point;
        }
        if (returnFirst)
        {
            return collideable;
        }
        best = distance;
        bestHit = collideable;
    }
    if (bestHit)
    {
        return bestHit;
    }
    if (fallback && lineHitCounts(fallback, start, end, allowInside, flags, best, point, distance))
    {
        if (hitPoint)
        {
            *hitPoint = point;
        }
        return fallback;
    }
    return nullptr;
}

CCCollideable *lineCollisionCheck(const CCVector3 &start, const CCVector3 &end, CCCollideable *ignore,
                                  CCVector3 *hitPoint, bool allowInside, int flags)
{
    CCOctree *root = collisionTreeRoot();
    if (!root)
    {
        return nullptr;
    }
    ScratchLease lease(kBoxQueryLeaves, kBoxQueryCollideables);
    Scratch &scratch = *lease.scratch;
    leavesOnSegment(root, start, end, scratch.leaves);
    if (ignore)
    {
        // Marked as taken, it is skipped by the collection below.
        ignore->octreeQueryStamp = queryStamp + 1;
    }
    collectFromLeaves(scratch.leaves, scratch.collideables);
    return basicLineCollisionCheck(scratch.collideables.data(), static_cast<int>(scratch.collideables.size()), nullptr,
                                   start, end, hitPoint, allowInside, flags, false);
}

int boxInFrustum(const float planes[6][4], const CCVector3 &min, const CCVector3 &max)
{
    // Per plane only two corners decide: the one farthest in front (no corner in front when
    // even it is not) and the one farthest behind (all eight in front when even it is).
    bool inside = true;
    for (int p = 0; p < 6; ++p)
    {
        const float a = planes[p][0], b = planes[p][1], c = planes[p][2], d = planes[p][3];
        const float farthest = a * (a > 0.0f ? max.x : min.x) + b * (b > 0.0f ? max.y : min.y) +
                               c * (c > 0.0f ? max.z : min.z) + d;
        if (!(farthest > 0.0f))
        {
            return 0;
        }
        const float nearest = a * (a > 0.0f ? min.x : max.x) + b * (b > 0.0f ? min.y : max.y) +
                              c * (c > 0.0f ? min.z : max.z) + d;
        inside = inside && nearest > 0.0f;
    }
    return inside ? 2 : 1;
}

void collideablesInFrustum(const float planes[6][4], CCList &out)
{
    collideablesInFrustum(collisionTreeRoot(), planes, out);
}

void collideablesInFrustum(CCOctree *root, const float planes[6][4], CCList &out)
{
    out.count = 0;
    if (!root)
    {
        return;
    }
    ScratchLease lease(kFrustumLeaves, kFrustumCollideables);
    Scratch &scratch = *lease.scratch;
    leavesInFrustum(root, planes, false, scratch);
    const unsigned long long stamp = ++queryStamp;
    for (size_t i = 0; i < scratch.leaves.size(); ++i)
    {
        const CCList &objects = scratch.leaves[i]->objects;
        const bool leafInside = scratch.leafInside[i] != 0;
        for (int j = 0; j < objects.count; ++j)
        {
            CCCollideable *collideable = objects.get<CCCollideable>(j);
            if (collideable->octreeQueryStamp == stamp)
            {
                continue;
            }
            collideable->octreeQueryStamp = stamp;
            if (collideable->deleteMe > 0 || !collideable->shouldRender || !collideable->octreeRender)
            {
                continue;
            }
            // A box overlapping a leaf that lies wholly inside the view cannot be outside it,
            // unless the box changed since it was placed in the tree.
            bool inView = leafInside && !collideable->updateCollisions;
            if (!inView)
            {
                collideable->refreshAABB(true);
                inView = boxInFrustum(planes, collideable->aabbMin, collideable->aabbMax) != 0;
            }
            if (inView)
            {
                collideable->visible = true;
                out.add(collideable);
            }
        }
    }
}

void cameraVisibleQuery(CCCameraBase &camera)
{
    float planes[6][4];
    for (int i = 0; i < 6; ++i)
    {
        const CCCameraBase::Plane &plane = camera.frustumPlanes[i];
        planes[i][0] = plane.a;
        planes[i][1] = plane.b;
        planes[i][2] = plane.c;
        planes[i][3] = plane.d;
    }
    collideablesInFrustum(planes, camera.visibleCollideables);
}
