#include "scene/CCCollisionQueries.h"

#include "engine/CCTypedList.h"
#include "rendering/CCCameraBase.h"
#include "scene/CCCollideable.h"
#include "scene/CCOctree.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>

namespace
{

// Starting sizes that cover the game's scenes without growing: leaves and collideables of a
// frustum query, collideables of a box query.
constexpr size_t kBoxQueryCollideables = 256;
constexpr size_t kFrustumLeaves = 512;
constexpr size_t kFrustumCollideables = 2048;
// Past this, a path or a move is not worth splitting further (a 600-unit arena crossed by a
// box of half size 0.01 needs 60000 steps).
constexpr int kMaxSubSteps = 100000;
// Slack of the segment's pre-tests, as a fraction of its length: they only decide whether the
// exact test runs, so they may pass a little too much but never too little.
constexpr float kSegmentSlack = 1.0e-4f;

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

// Each query marks what it took with a fresh stamp, so a collideable listed in several leaves
// is taken once without searching the result.
unsigned long long queryStamp = 0;

// All six comparisons without a branch between them: in a leaf's loop, branching on each one
// costs more in mispredictions than the comparisons themselves.
inline bool overlaps(const CCVector3 &minA, const CCVector3 &maxA, const CCVector3 &minB, const CCVector3 &maxB)
{
    return static_cast<bool>((minA.x <= maxB.x) & (maxA.x >= minB.x) & (minA.y <= maxB.y) & (maxA.y >= minB.y) &
                             (minA.z <= maxB.z) & (maxA.z >= minB.z));
}

// A box within a leaf's cube is listed in that leaf alone: it needs no duplicate check, and
// the collideable is not read at all unless the query wants it.
inline bool onlyInLeaf(const CCOctreeBox &box, const CCOctree &leaf)
{
    return box.min.x >= leaf.min.x && box.max.x <= leaf.max.x && box.min.y >= leaf.min.y && box.max.y <= leaf.max.y &&
           box.min.z >= leaf.min.z && box.max.z <= leaf.max.z;
}

// Takes a collideable listed in several leaves once per query.
inline bool firstSighting(CCCollideable *collideable, const CCOctreeBox &box, const CCOctree &leaf,
                          unsigned long long stamp)
{
    if (onlyInLeaf(box, leaf))
    {
        return true;
    }
    if (collideable->octreeQueryStamp == stamp)
    {
        return false;
    }
    collideable->octreeQueryStamp = stamp;
    return true;
}

// Every collideable whose box as listed overlaps [min, max], once each, in tree order. The
// listed box is the collideable's current one (a collideable is re-listed whenever its box
// changes), and collideables being deleted are never listed.
void boxQuery(const CCVector3 &min, const CCVector3 &max, std::vector<CCCollideable *> &out)
{
    CCOctree *root = collisionTreeRoot();
    if (!root || !overlaps(root->min, root->max, min, max))
    {
        return;
    }
    const unsigned long long stamp = ++queryStamp;
    auto visit = [&](CCOctree *leaf) {
        const CCOctreeBox *boxes = leaf->boxes.data();
        const int count = leaf->objects.count();
        for (int i = 0; i < count; ++i)
        {
            if (!overlaps(boxes[i].min, boxes[i].max, min, max))
            {
                continue;
            }
            CCCollideable *collideable = leaf->objects.get(i);
            if (firstSighting(collideable, boxes[i], *leaf, stamp))
            {
                out.push_back(collideable);
            }
        }
    };
    visitLeavesInBox(root, min, max, visit);
}

// A segment prepared for many slab tests.
struct Probe
{
    float start[3];
    float delta[3];   // end - start
    float inverse[3]; // 1 / delta, where delta is not 0
    float length;
    unsigned childOrder; // child index bits of the axes the segment runs down: near children first
};

Probe makeProbe(const CCVector3 &start, const CCVector3 &end)
{
    Probe probe;
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        probe.start[axis] = s[axis];
        probe.delta[axis] = e[axis] - s[axis];
        probe.inverse[axis] = probe.delta[axis] != 0.0f ? 1.0f / probe.delta[axis] : 0.0f;
    }
    probe.length = std::sqrt(probe.delta[0] * probe.delta[0] + probe.delta[1] * probe.delta[1] +
                             probe.delta[2] * probe.delta[2]);
    probe.childOrder = (probe.delta[0] < 0.0f ? 1u : 0u) | (probe.delta[2] < 0.0f ? 2u : 0u) |
                       (probe.delta[1] < 0.0f ? 4u : 0u);
    return probe;
}

// Slab test of the segment against a box, inclusive and widened by kSegmentSlack: false only
// when the segment certainly misses it. enter is where (0 to 1 along the segment) it meets it.
inline bool probeTouches(const Probe &probe, const CCVector3 &min, const CCVector3 &max, float &enter)
{
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    float t0 = -kSegmentSlack;
    float t1 = 1.0f + kSegmentSlack;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (probe.delta[axis] == 0.0f)
        {
            if (probe.start[axis] < lo[axis] || probe.start[axis] > hi[axis])
            {
                return false;
            }
            continue;
        }
        float a = (lo[axis] - probe.start[axis]) * probe.inverse[axis];
        float b = (hi[axis] - probe.start[axis]) * probe.inverse[axis];
        if (a > b)
        {
            std::swap(a, b);
        }
        // Written so that a NaN (a tiny delta) changes nothing and keeps the box.
        if (a > t0)
        {
            t0 = a;
        }
        if (b < t1)
        {
            t1 = b;
        }
    }
    enter = t0;
    return !(t0 > t1 + kSegmentSlack);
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

// The nearest counted hit along a segment through the tree. Leaves are visited from the start
// onwards (children in the order the segment meets them) and a node is skipped once it begins
// beyond the best hit so far: a hit point lies in a leaf listing its box, never in a later one.
struct SegmentSearch
{
    Probe probe;
    CCVector3 start, end;
    CCVector3 low, high; // the segment's bounding box
    bool allowInside;
    int flags;
    CCCollideable *ignore;
    unsigned long long stamp;
    float best = FLT_MAX;      // squared distance of the best hit
    float bestEnter = FLT_MAX; // the same as a fraction of the segment, with slack
    CCCollideable *hit = nullptr;
    CCVector3 hitPoint;

    void visit(CCOctree *node)
    {
        float enter;
        if (!probeTouches(probe, node->min, node->max, enter) || enter > bestEnter)
        {
            return;
        }
        if (!node->isLeaf())
        {
            // The children the segment's bounding box meets, nearest the start first.
            const CCVector3 c = node->centre();
            const unsigned candidates = ((low.x <= c.x ? kOctreeLowerX : 0u) | (high.x >= c.x ? kOctreeUpperX : 0u)) &
                                        ((low.z <= c.z ? kOctreeLowerZ : 0u) | (high.z >= c.z ? kOctreeUpperZ : 0u)) &
                                        ((low.y <= c.y ? kOctreeLowerY : 0u) | (high.y >= c.y ? kOctreeUpperY : 0u));
            for (unsigned i = 0; i < 8; ++i)
            {
                const unsigned k = i ^ probe.childOrder;
                CCOctree *child = node->children[k].get();
                if ((candidates >> k & 1u) && !child->isEmptyLeaf())
                {
                    visit(queryDescent(child));
                }
            }
            return;
        }
        const CCOctreeBox *boxes = node->boxes.data();
        const int count = node->objects.count();
        for (int i = 0; i < count; ++i)
        {
            float boxEnter;
            if (!probeTouches(probe, boxes[i].min, boxes[i].max, boxEnter) || boxEnter > bestEnter)
            {
                continue;
            }
            CCCollideable *collideable = node->objects.get(i);
            if (collideable == ignore || !firstSighting(collideable, boxes[i], *node, stamp))
            {
                continue;
            }
            CCVector3 point;
            float distance;
            if (lineHitCounts(collideable, start, end, allowInside, flags, best, point, distance))
            {
                best = distance;
                hit = collideable;
                hitPoint = point;
                bestEnter = probe.length > 0.0f ? std::sqrt(distance) / probe.length + kSegmentSlack : kSegmentSlack;
            }
        }
    }
};

// A node inside the frustum has all its descendants inside; one outside, all outside. Empty
// leaves are passed over before any plane is tested.
void leavesInFrustum(CCOctree *node, const float planes[6][4], bool inside, Scratch &scratch)
{
    if (node->isLeaf() && node->objects.count() == 0)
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
        if (!child->isEmptyLeaf())
        {
            leavesInFrustum(queryDescent(child.get()), planes, inside, scratch);
        }
    }
}

} // namespace

bool boxesOverlap(const CCVector3 &minA, const CCVector3 &maxA, const CCVector3 &minB, const CCVector3 &maxB)
{
    return overlaps(minA, maxA, minB, maxB);
}

void collideablesInBox(const CCVector3 &min, const CCVector3 &max, std::vector<CCCollideable *> &out)
{
    boxQuery(min, max, out);
}

CCCollideable *collisionCheck(CCCollideable *collideable, const CCVector3 &position, bool requestCollisions, int flags)
{
    if ((collideable->collideableType & CCCollisionInTree) == 0 || collideable->octreeLeaves.count() == 0)
    {
        return nullptr;
    }
    const CCVector3 &bounds = collideable->collisionBounds;
    const CCVector3 min{position.x - bounds.x, position.y - bounds.y, position.z - bounds.z};
    const CCVector3 max{position.x + bounds.x, position.y + bounds.y, position.z + bounds.z};
    // Collected first: a collision response may move things through the tree.
    ScratchLease lease(0, kBoxQueryCollideables);
    boxQuery(min, max, lease.scratch->collideables);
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
        if (!overlaps(min, max, candidate->aabbMin, candidate->aabbMax) || !collideable->shouldCollide(candidate, true))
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
    ScratchLease lease(0, kBoxQueryCollideables);
    boxQuery(min, max, lease.scratch->collideables);
    for (CCCollideable *candidate : lease.scratch->collideables)
    {
        const int type = candidate->collideableType;
        if (candidate == ignore || (type & CCCollisionInTree) == 0 || (flags != 1 && (type & flags) == 0))
        {
            continue;
        }
        candidate->refreshAABB(true);
        if (overlaps(min, max, candidate->aabbMin, candidate->aabbMax))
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

namespace
{
// The point p on a face across axis lies within that face: the lower edges count, the upper
// ones do not (and on a y face neither x edge does), so a line along an edge hits one face.
bool withinFace(int axis, const float p[3], const float lo[3], const float hi[3])
{
    if (axis == 0)
    {
        return p[1] >= lo[1] && p[1] < hi[1] && p[2] >= lo[2] && p[2] < hi[2];
    }
    if (axis == 1)
    {
        return p[2] >= lo[2] && p[2] < hi[2] && p[0] > lo[0] && p[0] < hi[0];
    }
    return p[0] >= lo[0] && p[0] < hi[0] && p[1] >= lo[1] && p[1] < hi[1];
}
} // namespace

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
        if (!withinFace(axis, p, lo, hi))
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
        if (collideable == fallback ||
            !lineHitCounts(collideable, start, end, allowInside, flags, best, point, distance))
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
    SegmentSearch search;
    search.probe = makeProbe(start, end);
    search.start = start;
    search.end = end;
    search.low = {std::fmin(start.x, end.x), std::fmin(start.y, end.y), std::fmin(start.z, end.z)};
    search.high = {std::fmax(start.x, end.x), std::fmax(start.y, end.y), std::fmax(start.z, end.z)};
    search.allowInside = allowInside;
    search.flags = flags;
    search.ignore = ignore;
    search.stamp = ++queryStamp;
    search.visit(root);
    if (search.hit && hitPoint)
    {
        *hitPoint = search.hitPoint;
    }
    return search.hit;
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

void collideablesInFrustum(const float planes[6][4], CCTypedList<CCCollideable> &out)
{
    collideablesInFrustum(collisionTreeRoot(), planes, out);
}

void collideablesInFrustum(CCOctree *root, const float planes[6][4], CCTypedList<CCCollideable> &out)
{
    out.clear();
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
        const CCOctree &leaf = *scratch.leaves[i];
        const bool leafInside = scratch.leafInside[i] != 0;
        for (int j = 0; j < leaf.objects.count(); ++j)
        {
            // A box overlapping a leaf that lies wholly inside the view cannot be outside it;
            // one outside is outside in every leaf listing it, so it is passed over unmarked.
            const CCOctreeBox &box = leaf.boxes[static_cast<size_t>(j)];
            if (!leafInside && boxInFrustum(planes, box.min, box.max) == 0)
            {
                continue;
            }
            CCCollideable *collideable = leaf.objects.get(j);
            if (!firstSighting(collideable, box, leaf, stamp) || !collideable->shouldRender ||
                !collideable->octreeRender)
            {
                continue;
            }
            collideable->visible = true;
            out.add(collideable);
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
