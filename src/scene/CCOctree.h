#pragma once

#include "engine/CCTypedList.h"
#include "engine/CCVector3.h"

#include <memory>
#include <vector>

class CCCollideable;

// A collideable's world box as a leaf listed it.
struct CCOctreeBox
{
    CCVector3 min;
    CCVector3 max;
};

// One node of the collision tree: an axis-aligned cube that is either a leaf listing the
// collideables overlapping it, or split into eight children of half its edge. A collideable
// overlapping several leaves is listed in each, and keeps the list of its leaves itself
// (CCCollideable::octreeLeaves), so removal never searches the tree.
//
// Children split their parent at its centre. A box that only touches a split plane is listed
// on its own side alone (boxes standing on the floor at y = 0, the root's centre, would
// otherwise all be listed twice); every point of a box still lies in a leaf listing it, and
// queries stay inclusive, so a query touching a box still finds it.
class CCOctree
{
public:
    // min = centre - edge / 2, max = centre + edge / 2.
    CCOctree(CCOctree *parent, const CCVector3 &centre, float edge);
    // Unlinks every collideable still listed below, so a tree (or a pruned branch) can be
    // deleted while collideables live on: they are then simply no longer in the tree.
    ~CCOctree();
    CCOctree(const CCOctree &) = delete;
    CCOctree &operator=(const CCOctree &) = delete;

    bool isLeaf() const { return !children[0]; }
    bool isEmptyLeaf() const { return !children[0] && objects.count() == 0; }
    // Where the children meet.
    CCVector3 centre() const { return {min.x + halfSize, min.y + halfSize, min.z + halfSize}; }

    CCOctree *parent;                      // null for the root
    std::unique_ptr<CCOctree> children[8]; // owned; all null for a leaf
    CCTypedList<CCCollideable> objects;    // not owned; only leaves hold any
    // boxes[i] is objects[i]'s world box: queries test a leaf's entries without reaching into
    // every collideable. Kept current because a collideable whose box changes is re-listed.
    std::vector<CCOctreeBox> boxes;
    float halfSize;
    // A leaf splits when it would list more; raised when splitting would not thin it out.
    int splitAt;
    CCVector3 min;
    CCVector3 max;
    // Where the way down from here first forks or ends (queryDescent), as of shapeVersion
    // skipVersion; remembered because the way from the root to an arena is a long chain of
    // nodes with one occupied child each.
    CCOctree *skip = nullptr;
    unsigned long long skipVersion = 0;

    // Counts changes of which leaves are occupied, in every tree: remembered ways down are
    // good until it moves on.
    static unsigned long long shapeVersion;
};

// The node where the way down from node first forks or ends: node itself unless it has exactly
// one child that is not an empty leaf, and then that child's way down. A query that meets the
// returned node's cube would have walked down to it; one that does not would have found
// nothing on the way.
CCOctree *findQueryDescent(CCOctree *node);
inline CCOctree *queryDescent(CCOctree *node)
{
    return node->skipVersion == CCOctree::shapeVersion ? node->skip : findQueryDescent(node);
}

// Leaves split when they would list more than kOctreeLeafCapacity entries, unless they are too
// small (half size below kOctreeMinSplitHalfSize) or most entries would land in most children
// (overlapping big boxes), so that a query on an arena floor tests a few short lists of the
// boxes near it instead of hundreds. Smaller leaves would list each box in too many of them;
// the smallest (edge 15.26 under the engine's root) is still a few characters wide.
constexpr int kOctreeLeafCapacity = 16;
constexpr float kOctreeMinSplitHalfSize = 8.0f;
constexpr float kCollisionTreeRootEdge = 250000.0f;
// Seconds between the first leaf emptied and the prune of empty branches: long enough that
// objects crossing leaf borders do not rebuild branches every frame, short enough that a long
// match does not keep every branch it ever split.
constexpr float kCollisionTreePruneDelay = 2.0f;

// The engine's root: a cube of edge 250000 centred at the origin.
CCOctree *createCollisionTreeRoot();
void deleteCollisionTree(CCOctree *root);
// The engine's tree (gEngine->collisionTree.root), null without an engine or tree.
CCOctree *collisionTreeRoot();

// Inserts into every leaf below node that the collideable's world box overlaps, splitting full
// leaves on the way. Called on the root, it first refreshes the world box, takes the
// collideable out of the leaves it was in, and leaves it out when it lies outside the root or
// is being deleted (its deleteMe countdown runs).
void addToTree(CCOctree *node, CCCollideable *collideable);
// Takes the collideable out of all its leaves. Returns true when a leaf became empty; the
// engine's prune is then scheduled (when there is an engine).
bool removeFromTree(CCCollideable *collideable);
// The move step: out of the tree and back into the engine's tree at the new place, unless the
// collideable has left the tree (bit 1 clear) or is being deleted.
void reinsertIntoTree(CCCollideable *collideable);
void splitNode(CCOctree *node);
// The children of a node on each side of its centre, as one bit per child index: bit i for
// child i, whose index has bit 1 set when it is the upper half in x, bit 2 in z, bit 4 in y.
constexpr unsigned kOctreeLowerX = 0x55u, kOctreeUpperX = 0xAAu;
constexpr unsigned kOctreeLowerZ = 0x33u, kOctreeUpperZ = 0xCCu;
constexpr unsigned kOctreeLowerY = 0x0Fu, kOctreeUpperY = 0xF0u;

// Calls visit(leaf), depth first in child index order, for every non-empty leaf below node
// whose cube meets [min, max] (inclusive). Which children to enter is read off the centre;
// empty leaves are passed over without a call, and chains of nodes with one occupied child
// (an arena a few hundred units wide sits a dozen of them below the root) in one step.
template <typename Visit>
void visitLeavesInBox(CCOctree *node, const CCVector3 &min, const CCVector3 &max, Visit &visit)
{
    for (;;)
    {
        if (node->isLeaf())
        {
            if (node->objects.count() > 0)
            {
                visit(node);
            }
            return;
        }
        const CCVector3 c = node->centre();
        unsigned candidates = ((min.x <= c.x ? kOctreeLowerX : 0u) | (max.x >= c.x ? kOctreeUpperX : 0u)) &
                              ((min.z <= c.z ? kOctreeLowerZ : 0u) | (max.z >= c.z ? kOctreeUpperZ : 0u)) &
                              ((min.y <= c.y ? kOctreeLowerY : 0u) | (max.y >= c.y ? kOctreeUpperY : 0u));
        // Each child is entered once the next one to enter is known; the last one without a
        // call of its own.
        CCOctree *next = nullptr;
        while (candidates)
        {
            CCOctree *child = node->children[__builtin_ctz(candidates)].get();
            candidates &= candidates - 1;
            if (child->isEmptyLeaf())
            {
                continue;
            }
            CCOctree *target = queryDescent(child);
            if (target != child && !(min.x <= target->max.x && max.x >= target->min.x && min.y <= target->max.y &&
                                     max.y >= target->min.y && min.z <= target->max.z && max.z >= target->min.z))
            {
                continue;
            }
            if (next)
            {
                visitLeavesInBox(next, min, max, visit);
            }
            next = target;
        }
        if (!next)
        {
            return;
        }
        node = next;
    }
}
// Every non-empty leaf overlapping [min, max], in the order visitLeavesInBox visits them; none
// when [min, max] lies outside node.
void leavesInBox(CCOctree *node, const CCVector3 &min, const CCVector3 &max, std::vector<CCOctree *> &leaves);
// Deletes the descendants of every node below which no leaf holds a collideable.
void pruneTree(CCOctree *node);
// Debug view: outlines every node holding collideables, green when nearly empty, red when full.
void renderTree(CCOctree *node);

// For tests, benchmarks and the soak run: every node, the leaves, and the entries the leaves
// list (a collideable in three leaves counts three times), below and including node.
int countTreeNodes(const CCOctree *node);
int countTreeLeaves(const CCOctree *node);
int countTreeEntries(const CCOctree *node);
