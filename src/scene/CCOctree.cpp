#include "scene/CCOctree.h"

#include "engine/CCEngine.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCDrawing.h"
#include "rendering/CCRenderState.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"

namespace
{

// Child i's offset from the node's min, in half sizes (x, y, z): the four lower children in the
// order (0,0), (1,0), (0,1), (1,1) over x and z, then the same four raised in y.
constexpr int kChildOffsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1},
                                     {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}};

void addToNode(CCOctree *node, CCCollideable *collideable);

void addToChildren(CCOctree *node, CCCollideable *collideable)
{
    for (auto &child : node->children)
    {
        if (boxesOverlap(child->min, child->max, collideable->aabbMin, collideable->aabbMax))
        {
            addToNode(child.get(), collideable);
        }
    }
}

void addToNode(CCOctree *node, CCCollideable *collideable)
{
    if (node->isLeaf())
    {
        if (node->objects.count < kOctreeLeafCapacity || node->halfSize < kOctreeMinSplitHalfSize)
        {
            node->objects.add(collideable);
            collideable->octreeLeaves.add(node);
            return;
        }
        splitNode(node);
    }
    addToChildren(node, collideable);
}

void schedulePrune()
{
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
        return node->objects.count > 0;
    }
    bool occupied = false;
    for (auto &child : node->children)
    {
        occupied |= pruneBranch(child.get());
    }
    if (!occupied)
    {
        for (auto &child : node->children)
        {
            child.reset();
        }
    }
    return occupied;
}

} // namespace

CCOctree::CCOctree(CCOctree *parent, const CCVector3 &centre, float edge)
    : parent(parent), halfSize(edge * 0.5f)
{
    min = {centre.x - halfSize, centre.y - halfSize, centre.z - halfSize};
    max = {centre.x + halfSize, centre.y + halfSize, centre.z + halfSize};
}

CCOctree::~CCOctree()
{
    for (int i = 0; i < objects.count; ++i)
    {
        objects.get<CCCollideable>(i)->octreeLeaves.remove(this);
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
    if (!node->parent)
    {
        // Listed twice, a collideable would outlive its second entry after removal.
        if (collideable->octreeLeaves.count > 0)
        {
            removeFromTree(collideable);
        }
        collideable->refreshAABB(false);
        if (!boxesOverlap(node->min, node->max, collideable->aabbMin, collideable->aabbMax))
        {
            return;
        }
    }
    addToNode(node, collideable);
}

bool removeFromTree(CCCollideable *collideable)
{
    bool emptied = false;
    CCList &leaves = collideable->octreeLeaves;
    for (int i = 0; i < leaves.count; ++i)
    {
        CCOctree *leaf = leaves.get<CCOctree>(i);
        if (leaf->objects.remove(collideable) && leaf->objects.count == 0)
        {
            emptied = true;
        }
    }
    // Keep the storage: moving collideables leave and re-enter the tree every frame.
    leaves.count = 0;
    if (emptied)
    {
        schedulePrune();
    }
    return emptied;
}

void reinsertIntoTree(CCCollideable *collideable)
{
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
    for (int i = 0; i < 8; ++i)
    {
        const CCVector3 centre{node->min.x + q + h * kChildOffsets[i][0], node->min.y + q + h * kChildOffsets[i][1],
                               node->min.z + q + h * kChildOffsets[i][2]};
        node->children[i] = std::make_unique<CCOctree>(node, centre, h);
    }
    CCList moving(std::move(node->objects));
    for (int i = 0; i < moving.count; ++i)
    {
        CCCollideable *collideable = moving.get<CCCollideable>(i);
        collideable->octreeLeaves.remove(node);
        addToChildren(node, collideable);
    }
}

void leavesInBox(CCOctree *node, const CCVector3 &min, const CCVector3 &max, std::vector<CCOctree *> &leaves)
{
    collectLeaves(node, [&](const CCOctree &cube) { return boxesOverlap(cube.min, cube.max, min, max); }, leaves);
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
    const int n = node->objects.count;
    if (n > 0)
    {
        const float fill = static_cast<float>(n) / kOctreeLeafCapacity;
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
