/*
 * Maintains the collision octree, in which a collideable is listed in each leaf its box reaches. A
 * leaf keeps objects and boxes as parallel lists, and the collideable keeps the matching leaves in
 * octreeLeaves, so removal needs no search from the root; both sides must change together. Adding
 * descends to the leaves and splits full ones, while removing only schedules a prune that later
 * folds empty branches. shapeVersion goes up whenever a leaf fills from empty, empties, splits or
 * is folded, which outdates the shortcuts stored by findQueryDescent().
 */
#include "scene/CCOctree.h"

#include "engine/CCEngine.h"
#include "rendering/CCDrawing.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCRenderState.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"

namespace
{

// Child index bits: 1 the upper half in x, 2 in z, 4 in y (the four lower children over x and
// z first, then the same four raised in y).
constexpr int kChildX = 1;
constexpr int kChildZ = 2;
constexpr int kChildY = 4;

// The children of a node that a box belongs to, as a bit per child index. A box that only
// touches a split plane stays on its own side.
unsigned childrenOf(const CCOctree &node, const CCOctreeBox &box)
{
    const CCVector3 c = node.centre();
    const CCVector3 &lo = box.min;
    const CCVector3 &hi = box.max;
    // Each axis yields the children on the sides the box reaches, and the three sets are
    // intersected: a box across the x split but low in z and y gets children 0 and 1. The lo >= c
    // tests catch a flat box lying exactly on the plane, which would otherwise belong to no child
    // and be lost.
    return ((lo.x < c.x ? kOctreeLowerX : 0u) | (hi.x > c.x || lo.x >= c.x ? kOctreeUpperX : 0u)) &
           ((lo.z < c.z ? kOctreeLowerZ : 0u) | (hi.z > c.z || lo.z >= c.z ? kOctreeUpperZ : 0u)) &
           ((lo.y < c.y ? kOctreeLowerY : 0u) | (hi.y > c.y || lo.y >= c.y ? kOctreeUpperY : 0u));
}

void addToNode(CCOctree *node, CCCollideable *collideable, const CCOctreeBox &box);

void addToChildren(CCOctree *node, CCCollideable *collideable, const CCOctreeBox &box)
{
    const unsigned mask = childrenOf(*node, box);
    for (int i = 0; i < 8; ++i)
    {
        if (mask & (1u << i))
        {
            addToNode(node->children[i].get(), collideable, box);
        }
    }
}

// Splitting is worth it when the entries spread over the children; when most would be listed
// in most children (big boxes over one another), the children would be as full as the leaf.
bool splitThinsOut(const CCOctree &leaf, const CCOctreeBox &arriving)
{
    // Counts the listings the children would receive, the arriving box included, and allows at
    // most four per entry on average. With 8 entries and one arriving the limit is 36, so five
    // boxes around the centre, at 8 listings each, already prevent the split.
    int listings = __builtin_popcount(childrenOf(leaf, arriving));
    for (const CCOctreeBox &box : leaf.boxes)
    {
        listings += __builtin_popcount(childrenOf(leaf, box));
    }
    return listings <= 4 * (static_cast<int>(leaf.boxes.size()) + 1);
}

void addToNode(CCOctree *node, CCCollideable *collideable, const CCOctreeBox &box)
{
    if (node->isLeaf())
    {
        // A node below the minimum size takes entries without limit, which also ends the recursion
        // of splits when many boxes share one spot.
        if (node->objects.count() < node->splitAt || node->halfSize < kOctreeMinSplitHalfSize)
        {
            if (node->objects.count() == 0)
            {
                // Stored descents pass over empty leaves, so one that gains its first entry has to
                // outdate them.
                ++CCOctree::shapeVersion;
            }
            node->objects.add(collideable);
            node->boxes.push_back(box);
            collideable->octreeLeaves.add(node);
            return;
        }
        if (!splitThinsOut(*node, box))
        {
            // Try again once it holds twice as many.
            node->splitAt = node->objects.count() * 2;
            if (node->objects.count() == 0)
            {
                ++CCOctree::shapeVersion;
            }
            node->objects.add(collideable);
            node->boxes.push_back(box);
            collideable->octreeLeaves.add(node);
            return;
        }
        // The node is no longer a leaf after this, so the new entry goes to its children below,
        // which may split in turn.
        splitNode(node);
    }
    addToChildren(node, collideable, box);
}

// Takes the collideable out of one leaf; true when it was listed there.
bool removeFromLeaf(CCOctree *leaf, const CCCollideable *collideable)
{
    const int index = leaf->objects.find(collideable);
    if (index < 0)
    {
        return false;
    }
    // The same index leaves both lists, since boxes[i] belongs to objects[i]. octreeLeaves is left
    // for the caller to update.
    leaf->objects.removeIndex(index);
    leaf->boxes.erase(leaf->boxes.begin() + index);
    if (leaf->objects.count() == 0)
    {
        ++CCOctree::shapeVersion;
    }
    return true;
}

void schedulePrune()
{
    // A running timer is not restarted, so constant removals cannot keep putting the prune off.
    if (gEngine && gEngine->collisionTree.pruneTimer <= 0.0f)
    {
        gEngine->collisionTree.pruneTimer = kCollisionTreePruneDelay;
    }
}

// Prunes below node and answers whether any leaf below it still holds a collideable.
bool pruneBranch(CCOctree *node)
{
    if (node->isLeaf())
    {
        return node->objects.count() > 0;
    }
    bool occupied = false;
    for (auto &child : node->children)
    {
        // Children are folded before their parent is judged, and the |= visits all eight even once
        // one is known to be occupied.
        occupied |= pruneBranch(child.get());
    }
    if (!occupied)
    {
        for (auto &child : node->children)
        {
            child.reset();
        }
        // The deleted children may be the target of a stored descent, so those have to be
        // outdated.
        ++CCOctree::shapeVersion;
        node->splitAt = kOctreeLeafCapacity;
    }
    return occupied;
}

} // namespace

// One counter serves all nodes, so a change anywhere outdates each stored descent.
unsigned long long CCOctree::shapeVersion = 1;

CCOctree::CCOctree(CCOctree *parent, const CCVector3 &centre, float edge)
    : parent(parent), halfSize(edge * 0.5f), splitAt(kOctreeLeafCapacity)
{
    min = {centre.x - halfSize, centre.y - halfSize, centre.z - halfSize};
    max = {centre.x + halfSize, centre.y + halfSize, centre.z + halfSize};
}

CCOctree::~CCOctree()
{
    for (int i = 0; i < objects.count(); ++i)
    {
        // Takes this leaf out of the collideables' lists, which would otherwise point at a deleted
        // node. The collideables themselves are not owned.
        objects.get(i)->octreeLeaves.remove(this);
    }
    objects.freeList();
}

CCOctree *createCollisionTreeRoot()
{
    return new CCOctree(nullptr, CCVector3{}, kCollisionTreeRootEdge);
}

void deleteCollisionTree(CCOctree *root)
{
    delete root;
}

CCOctree *collisionTreeRoot()
{
    return gEngine ? gEngine->collisionTree.root : nullptr;
}

void addToTree(CCOctree *node, CCCollideable *collideable)
{
    if (!node || !collideable)
    {
        return;
    }
    // Only an entry at the root drops old listings, refreshes the box and checks deletion and
    // overlap. A call on a lower node uses the box as it stands and checks none of this. A box
    // wholly outside the root is not listed at all.
    if (!node->parent)
    {
        // Listed twice, a collideable would outlive its second entry after removal.
        if (collideable->octreeLeaves.count() > 0)
        {
            removeFromTree(collideable);
        }
        collideable->refreshAABB(false);
        // Queries rely on it: nothing being deleted is listed.
        if (collideable->deleteMe > 0 ||
            !boxesOverlap(node->min, node->max, collideable->aabbMin, collideable->aabbMax))
        {
            return;
        }
    }
    addToNode(node, collideable, CCOctreeBox{collideable->aabbMin, collideable->aabbMax});
}

bool removeFromTree(CCCollideable *collideable)
{
    bool emptied = false;
    CCTypedList<CCOctree> &leaves = collideable->octreeLeaves;
    for (int i = 0; i < leaves.count(); ++i)
    {
        CCOctree *leaf = leaves.get(i);
        if (removeFromLeaf(leaf, collideable) && leaf->objects.count() == 0)
        {
            // Empty leaves stay in place until the prune, so a collideable that soon returns finds
            // them still there.
            emptied = true;
        }
    }
    // Keep the storage: moving collideables leave and re-enter the tree every frame.
    leaves.clear();
    if (emptied)
    {
        schedulePrune();
    }
    return emptied;
}

void reinsertIntoTree(CCCollideable *collideable)
{
    // Removal comes before the test, so a collideable that lost its tree bit or is being deleted
    // is still taken out. Unlike addToTree(), this does not accept null.
    removeFromTree(collideable);
    if ((collideable->collideableType & CCCollisionInTree) == 0 || collideable->deleteMe > 0)
    {
        return;
    }
    addToTree(collisionTreeRoot(), collideable);
}

void splitNode(CCOctree *node)
{
    if (!node->isLeaf())
    {
        return;
    }
    const float h = node->halfSize;
    const float q = h * 0.5f;
    const CCVector3 c = node->centre();
    for (int i = 0; i < 8; ++i)
    {
        const bool upperX = i & kChildX, upperZ = i & kChildZ, upperY = i & kChildY;
        const CCVector3 lower{upperX ? c.x : node->min.x, upperY ? c.y : node->min.y, upperZ ? c.z : node->min.z};
        // The constructor takes a full edge, and a child's edge is the parent's half size. For a
        // parent from 0 to 8, h is 4 and q is 2, so an upper child is centred at 6 and spans 4 to
        // 8.
        auto child = std::make_unique<CCOctree>(node, CCVector3{lower.x + q, lower.y + q, lower.z + q}, h);
        // Exactly the parent's halves, so that the children tile it without gaps or overlaps.
        child->min = lower;
        child->max = {upperX ? node->max.x : c.x, upperY ? node->max.y : c.y, upperZ ? node->max.z : c.z};
        node->children[i] = std::move(child);
    }
    ++CCOctree::shapeVersion;
    CCTypedList<CCCollideable> moving(std::move(node->objects));
    std::vector<CCOctreeBox> boxes(std::move(node->boxes));
    // A moved-from vector has no guaranteed content, and a split node must hold no entries of its
    // own.
    node->boxes.clear();
    for (int i = 0; i < moving.count(); ++i)
    {
        CCCollideable *collideable = moving.get(i);
        // The link to this node goes before the children add theirs, so octreeLeaves names leaves
        // only.
        collideable->octreeLeaves.remove(node);
        addToChildren(node, collideable, boxes[static_cast<size_t>(i)]);
    }
}

// Follows the tree down while exactly one child is anything but an empty leaf, and stops at a leaf
// or where the entries branch. The result is stored with the current shapeVersion and holds only
// while that number is unchanged.
CCOctree *findQueryDescent(CCOctree *node)
{
    CCOctree *end = node;
    while (!end->isLeaf())
    {
        CCOctree *occupied = nullptr;
        int count = 0;
        for (auto &child : end->children)
        {
            if (!child->isEmptyLeaf())
            {
                occupied = child.get();
                ++count;
            }
        }
        if (count != 1)
        {
            break;
        }
        end = occupied;
    }
    node->skip = end;
    node->skipVersion = CCOctree::shapeVersion;
    return end;
}

void leavesInBox(CCOctree *node, const CCVector3 &min, const CCVector3 &max, std::vector<CCOctree *> &leaves)
{
    if (!node || !boxesOverlap(node->min, node->max, min, max))
    {
        return;
    }
    auto collect = [&leaves](CCOctree *leaf) { leaves.push_back(leaf); };
    // Leaves are appended; the vector is not cleared first.
    visitLeavesInBox(node, min, max, collect);
}

void pruneTree(CCOctree *node)
{
    if (node)
    {
        pruneBranch(node);
    }
}

void renderTree(CCOctree *node)
{
    if (!node)
    {
        return;
    }
    const int n = node->objects.count();
    if (n > 0)
    {
        // The colour runs from green to red as a leaf fills: half full gives red 0.5 and green
        // 0.5, and anything at or above capacity is pure red.
        const float fill = n < kOctreeLeafCapacity ? static_cast<float>(n) / kOctreeLeafCapacity : 1.0f;
        CCSetColour(CCColour{fill, 1.0f - fill, 0.0f, 1.0f});
        CCDrawCube(node->min, node->max, true);
    }
    if (!node->isLeaf())
    {
        for (auto &child : node->children)
        {
            renderTree(child.get());
        }
    }
}

int countTreeNodes(const CCOctree *node)
{
    if (!node)
    {
        return 0;
    }
    // Counts the node itself, so an unsplit root gives 1 and a root split once gives 9.
    int count = 1;
    if (!node->isLeaf())
    {
        for (const auto &child : node->children)
        {
            count += countTreeNodes(child.get());
        }
    }
    return count;
}

int countTreeLeaves(const CCOctree *node)
{
    if (!node)
    {
        return 0;
    }
    if (node->isLeaf())
    {
        return 1;
    }
    int count = 0;
    for (const auto &child : node->children)
    {
        count += countTreeLeaves(child.get());
    }
    return count;
}

int countTreeEntries(const CCOctree *node)
{
    if (!node)
    {
        return 0;
    }
    // Counts listings, not collideables: one that reaches into three leaves adds 3.
    int count = node->objects.count();
    if (!node->isLeaf())
    {
        for (const auto &child : node->children)
        {
            count += countTreeEntries(child.get());
        }
    }
    return count;
}
