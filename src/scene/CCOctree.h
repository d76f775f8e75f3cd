#pragma once

#include "engine/CCList.h"
#include "engine/CCVector3.h"

#include <memory>
#include <vector>

class CCCollideable;

// One node of the collision tree: an axis-aligned cube that is either a leaf listing the
// collideables overlapping it, or split into eight children of half its edge. A collideable
// overlapping several leaves is listed in each, and keeps the list of its leaves itself
// (CCCollideable::octreeLeaves), so removal never searches the tree.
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

    CCOctree *parent;                     // null for the root
    std::unique_ptr<CCOctree> children[8]; // owned; all null for a leaf
    CCList objects;                       // CCCollideable*, not owned; only leaves hold any
    float halfSize;
    CCVector3 min;
    CCVector3 max;
};

// Leaves split when a 65th collideable arrives, unless they are too small (half size below 100),
// so crowded small areas grow long leaf lists instead of deep trees.
constexpr int kOctreeLeafCapacity = 64;
constexpr float kOctreeMinSplitHalfSize = 100.0f;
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
// collideable out of the leaves it was in, and leaves it out when it lies outside the root.
void addToTree(CCOctree *node, CCCollideable *collideable);
// Takes the collideable out of all its leaves. Returns true when a leaf became empty; the
// engine's prune is then scheduled (when there is an engine).
bool removeFromTree(CCCollideable *collideable);
// The move step: out of the tree and back into the engine's tree at the new place, unless the
// collideable has left the tree (bit 1 clear) or is being deleted.
void reinsertIntoTree(CCCollideable *collideable);
void splitNode(CCOctree *node);
// Appends, depth first in child index order, every non-empty leaf below node inside the region:
// touches(node) says whether a node's cube meets it.
template <typename Touches>
void collectLeaves(CCOctree *node, const Touches &touches, std::vector<CCOctree *> &leaves)
{
    if (!touches(*node))
    {
        return;
    }
    if (node->isLeaf())
    {
        if (node->objects.count > 0)
        {
            leaves.push_back(node);
        }
        return;
    }
    for (auto &child : node->children)
    {
        collectLeaves(child.get(), touches, leaves);
    }
}
// Every non-empty leaf overlapping [min, max], as collectLeaves orders them.
void leavesInBox(CCOctree *node, const CCVector3 &min, const CCVector3 &max, std::vector<CCOctree *> &leaves);
// Deletes the descendants of every node below which no leaf holds a collideable.
void pruneTree(CCOctree *node);
// Debug view: outlines every node holding collideables, green when nearly empty, red when full.
void renderTree(CCOctree *node);

// For tests and benchmarks: every node, and the leaves, below and including node.
int countTreeNodes(const CCOctree *node);
int countTreeLeaves(const CCOctree *node);
