// The collision tree: splitting, removal and pruning, ownership, and every query checked
// against a scan of all collideables.
#include "CollisionWorld.h"

#include "engine/CCEngine.h"
#include "engine/CCTypedList.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCOctree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

const CCVector3 kSmall{1.0f, 1.0f, 1.0f};

std::vector<CCCollideable *> leafContents(const CCOctree *node)
{
    std::vector<CCCollideable *> all;
    if (node->isLeaf())
    {
        for (int i = 0; i < node->objects.count(); ++i)
        {
            all.push_back(node->objects.get(i));
        }
        return all;
    }
    for (const auto &child : node->children)
    {
        std::vector<CCCollideable *> part = leafContents(child.get());
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

float smallestLeafEdge(const CCOctree *node)
{
    if (node->isLeaf())
    {
        return node->halfSize * 2.0f;
    }
    float smallest = FLT_MAX;
    for (const auto &child : node->children)
    {
        smallest = std::min(smallest, smallestLeafEdge(child.get()));
    }
    return smallest;
}

int fullestLeaf(const CCOctree *node)
{
    if (node->isLeaf())
    {
        return node->objects.count();
    }
    int fullest = 0;
    for (const auto &child : node->children)
    {
        fullest = std::max(fullest, fullestLeaf(child.get()));
    }
    return fullest;
}

// Every leaf a collideable names lists it, and every leaf listing it is named.
void expectLinksConsistent(const CCOctree *root, const std::vector<CCCollideable *> &collideables)
{
    std::vector<CCCollideable *> listed = leafContents(root);
    for (CCCollideable *collideable : collideables)
    {
        const long entries = std::count(listed.begin(), listed.end(), collideable);
        EXPECT_EQ(entries, collideable->octreeLeaves.count());
        for (int i = 0; i < collideable->octreeLeaves.count(); ++i)
        {
            EXPECT_TRUE(collideable->octreeLeaves.get(i)->objects.contains(collideable));
        }
    }
}

std::set<CCCollideable *> asSet(const std::vector<CCCollideable *> &list)
{
    return std::set<CCCollideable *>(list.begin(), list.end());
}

std::set<CCCollideable *> asSet(const CCTypedList<CCCollideable> &list)
{
    std::set<CCCollideable *> result;
    for (int i = 0; i < list.count(); ++i)
    {
        result.insert(list.get(i));
    }
    return result;
}

} // namespace

// Leaves hold 16 and split on the 17th, down to a half size of 8 (edge 16): a leaf of edge 400,
// and then 200, still split; one of edge 12.5 never does; nor does a leaf whose boxes all lie
// over one another, where each child would list them all again.
TEST(CollisionTree, SplitsOnlyFullLeavesThatAreLargeEnough)
{
    struct Case
    {
        const char *name;
        int count;
        float spread; // collideables on a 4 x 4 x 4 grid (and one more) inside [0, spread)^3
        float half;   // half extent of each box
        int nodes;
        float smallestLeafEdge;
        int fullestLeaf;
    };
    const Case cases[] = {
        {"16 fit in the leaf", 16, 400.0f, 0.1f, 1, 400.0f, 16},
        {"the 17th splits edge 400 into 200", 17, 400.0f, 0.1f, 9, 200.0f, 5},
        {"crowded edge 200 splits into 100", 17, 200.0f, 0.1f, 17, 100.0f, 5},
        {"a crowd within 4 units stops at edge 12.5", 17, 4.0f, 0.1f, 41, 12.5f, 17},
        {"boxes over one another stay in one leaf", 17, 4.0f, 150.0f, 1, 400.0f, 17},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CCOctree node(nullptr, CCVector3{200.0f, 200.0f, 200.0f}, 400.0f);
        std::vector<std::unique_ptr<CCCollideable>> owned;
        std::vector<CCCollideable *> collideables;
        const float cell = c.spread / 4.0f;
        for (int i = 0; i < c.count; ++i)
        {
            const int k = i % 16;
            auto collideable = std::make_unique<CCCollideable>();
            collideable->setCollisionBounds(c.half);
            // The 17th lands next to the first, in the same cell.
            const float jitter = i >= 16 ? cell * 0.25f : 0.0f;
            collideable->position = {cell * (0.5f + k % 4) + jitter, cell * (0.5f + (k / 4) % 4), cell * 0.5f};
            if (c.half > c.spread)
            {
                collideable->position = {200.0f + collideable->position.x, 200.0f + collideable->position.y,
                                         200.0f + collideable->position.z};
            }
            addToTree(&node, collideable.get());
            collideables.push_back(collideable.get());
            owned.push_back(std::move(collideable));
        }
        EXPECT_EQ(countTreeNodes(&node), c.nodes);
        EXPECT_FLOAT_EQ(smallestLeafEdge(&node), c.smallestLeafEdge);
        EXPECT_EQ(fullestLeaf(&node), c.fullestLeaf);
        EXPECT_EQ(asSet(leafContents(&node)).size(), static_cast<size_t>(c.count));
        expectLinksConsistent(&node, collideables);
    }
}

TEST(CollisionTree, CollideableOnALeafBorderIsListedInEveryLeafItTouches)
{
    CCOctree node(nullptr, CCVector3{200.0f, 200.0f, 200.0f}, 400.0f);
    std::vector<std::unique_ptr<CCCollideable>> owned;
    for (int i = 0; i < 65; ++i)
    {
        owned.push_back(std::make_unique<CCCollideable>());
        owned.back()->position = {10.0f + i, 10.0f, 10.0f};
        addToTree(&node, owned.back().get());
    }
    // Straddles the centre of the split node: touches all eight children.
    CCCollideable centre;
    centre.setCollisionBounds(5.0f);
    centre.position = {200.0f, 200.0f, 200.0f};
    addToTree(&node, &centre);
    EXPECT_EQ(centre.octreeLeaves.count(), 8);
    removeFromTree(&centre);
    EXPECT_EQ(centre.octreeLeaves.count(), 0);
    const std::vector<CCCollideable *> listed = leafContents(&node);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &centre), 0);
}

TEST(CollisionTree, CollideableOutsideTheRootIsInNoLeafAndFoundByNoQuery)
{
    CollisionWorld world;
    CCCollideable *far = world.add(CCVector3{200000.0f, 0.0f, 0.0f}, kSmall);
    EXPECT_EQ(far->octreeLeaves.count(), 0);
    EXPECT_EQ(findCollideableInBox(CCVector3{199990, -10, -10}, CCVector3{200010, 10, 10}, nullptr, 1), nullptr);
}

TEST(CollisionTree, QueriesFollowAMove)
{
    CollisionWorld world;
    CCCollideable *box = world.add(CCVector3{0.0f, 0.0f, 0.0f}, kSmall);
    const CCVector3 oldMin{-2, -2, -2}, oldMax{2, 2, 2};
    const CCVector3 newMin{48, -2, -2}, newMax{52, 2, 2};
    ASSERT_EQ(findCollideableInBox(oldMin, oldMax, nullptr, 1), box);

    struct Move
    {
        const char *name;
        void (*apply)(CCCollideable *);
    };
    const Move moves[] = {
        {"setPosition", [](CCCollideable *c) { c->setPosition(50.0f, 0.0f, 0.0f); }},
        {"translate", [](CCCollideable *c) { c->translate(50.0f, 0.0f, 0.0f); }},
    };
    for (const Move &move : moves)
    {
        SCOPED_TRACE(move.name);
        box->setPosition(0.0f, 0.0f, 0.0f);
        move.apply(box);
        EXPECT_EQ(findCollideableInBox(oldMin, oldMax, nullptr, 1), nullptr);
        EXPECT_EQ(findCollideableInBox(newMin, newMax, nullptr, 1), box);
        CCVector3 hit;
        EXPECT_EQ(lineCollisionCheck(CCVector3{50, 10, 0}, CCVector3{50, -10, 0}, nullptr, &hit, false, 1), box);
        EXPECT_EQ(lineCollisionCheck(CCVector3{0, 10, 0}, CCVector3{0, -10, 0}, nullptr, &hit, false, 1), nullptr);
    }
}

// Leaves keep each box they list, so a collideable that changes size where it stands has to be
// listed anew: otherwise queries go by its old box.
TEST(CollisionTree, QueriesFollowAChangeOfSize)
{
    struct Case
    {
        const char *name;
        float half;
        bool foundBesideIt;
    };
    const Case cases[] = {{"grown", 4.0f, true}, {"shrunk back", 1.0f, false}};
    CollisionWorld world;
    CCCollideable *box = world.add(CCVector3{0.0f, 0.0f, 0.0f}, kSmall);
    const CCVector3 besideMin{3, -1, -1}, besideMax{5, 1, 1};
    ASSERT_EQ(findCollideableInBox(besideMin, besideMax, nullptr, 1), nullptr);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        box->setCollisionBounds(c.half);
        EXPECT_EQ(findCollideableInBox(besideMin, besideMax, nullptr, 1) == box, c.foundBesideIt);
        CCVector3 hit;
        EXPECT_EQ(lineCollisionCheck(CCVector3{3.5f, 10, 0}, CCVector3{3.5f, -10, 0}, nullptr, &hit, false, 1) == box,
                  c.foundBesideIt);
    }
}

// The root splits at y = 0, where boxes stand on the floor, and at x = 0 and z = 0. A box that
// only touches a split plane is listed on its own side alone, and queries reaching the plane
// from the other side still find it.
TEST(CollisionTree, BoxesTouchingASplitPlaneAreListedOnceAndFoundFromBothSides)
{
    CollisionWorld world;
    // Enough boxes standing on the floor around the origin to split the root.
    for (int i = 0; i < 24; ++i)
    {
        const float x = -30.0f + static_cast<float>(i % 6) * 12.0f;
        const float z = -24.0f + static_cast<float>(i / 6) * 12.0f;
        world.add(CCVector3{x, 1.0f, z}, kSmall);
    }
    CCCollideable *above = world.add(CCVector3{1, 1, 1}, kSmall);   // [0, 2]^3: from above on all three
    CCCollideable *below = world.add(CCVector3{-1, 1, -1}, kSmall); // up to x = 0 and z = 0 from below
    ASSERT_FALSE(world.engine->collisionTree.root->isLeaf());
    EXPECT_EQ(above->octreeLeaves.count(), 1);
    EXPECT_EQ(below->octreeLeaves.count(), 1);

    struct Query
    {
        const char *name;
        CCVector3 min, max;
        CCCollideable *expected;
    };
    const Query queries[] = {
        {"from under the floor", {0.5f, -3, 0.5f}, {1.5f, 0, 1.5f}, above},
        {"from the low x side", {-3, 0.5f, 0.5f}, {0, 1.5f, 1.5f}, above},
        {"from the low z side", {0.5f, 0.5f, -3}, {1.5f, 1.5f, 0}, above},
        {"from the high x side", {0, 0.5f, -1.5f}, {3, 1.5f, -0.5f}, below},
        {"from the high z side", {-1.5f, 0.5f, 0}, {-0.5f, 1.5f, 3}, below},
    };
    for (const Query &q : queries)
    {
        SCOPED_TRACE(q.name);
        EXPECT_EQ(findCollideableInBox(q.min, q.max, nullptr, 1), q.expected);
    }
    CCVector3 hit;
    EXPECT_EQ(lineCollisionCheck(CCVector3{1, -5, 1}, CCVector3{1, 5, 1}, nullptr, &hit, false, 1), above);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
    EXPECT_EQ(lineCollisionCheck(CCVector3{5, 1, -1}, CCVector3{-5, 1, -1}, nullptr, &hit, false, 1), below);
    EXPECT_FLOAT_EQ(hit.x, 0.0f);
}

TEST(CollisionTree, DeletedAndRemovedCollideablesLeaveTheTree)
{
    CollisionWorld world;
    CCCollideable *doomed = world.add(CCVector3{0, 0, 0}, kSmall);
    CCCollideable *removed = world.add(CCVector3{10, 0, 0}, kSmall);
    const CCVector3 min{-20, -20, -20}, max{20, 20, 20};

    doomed->deleteLater();
    removed->removeFromScene();
    std::vector<CCCollideable *> found;
    collideablesInBox(min, max, found);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(world.engine->collisionTree.collideables.contains(removed));
    EXPECT_FALSE(world.scene->collideables.contains(removed));
    EXPECT_EQ(removed->collideableType & CCCollisionInTree, 0);
    // Moving a collideable that left the tree does not bring it back.
    doomed->setPosition(1, 0, 0);
    found.clear();
    collideablesInBox(min, max, found);
    EXPECT_TRUE(found.empty());
    removed->destruct();
    delete removed;
}

TEST(CollisionTree, DeletingTheTreeFirstLeavesCollideablesUnlinked)
{
    CollisionWorld world;
    CCCollideable *box = world.add(CCVector3{0, 0, 0}, kSmall);
    ASSERT_GT(box->octreeLeaves.count(), 0);
    deleteCollisionTree(world.engine->collisionTree.root);
    world.engine->collisionTree.root = nullptr;
    EXPECT_EQ(box->octreeLeaves.count(), 0);
    box->setPosition(5, 0, 0); // no tree: nothing to re-enter, nothing to crash on
    EXPECT_EQ(findCollideableInBox(CCVector3{-10, -10, -10}, CCVector3{10, 10, 10}, nullptr, 1), nullptr);
}

// A leaf emptied by a removal schedules a prune, which deletes every branch below which no
// leaf holds anything.
TEST(CollisionTree, EmptiedLeavesArePrunedAfterTheDelay)
{
    CollisionWorld world;
    CCOctree *root = world.engine->collisionTree.root;
    std::vector<CCCollideable *> crowd;
    for (int i = 0; i < 100; ++i)
    {
        crowd.push_back(
            world.add(CCVector3{static_cast<float>(i % 10) * 5.0f, 0.0f, static_cast<float>(i / 10) * 5.0f}, kSmall));
    }
    const int crowdedNodes = countTreeNodes(root);
    ASSERT_GT(crowdedNodes, 1);
    EXPECT_EQ(world.engine->collisionTree.pruneTimer, 0.0f);

    for (CCCollideable *collideable : crowd)
    {
        collideable->deleteLater();
    }
    EXPECT_FLOAT_EQ(world.engine->collisionTree.pruneTimer, kCollisionTreePruneDelay);
    world.engine->runServices(kCollisionTreePruneDelay * 0.5f);
    EXPECT_EQ(countTreeNodes(root), crowdedNodes);
    world.engine->runServices(kCollisionTreePruneDelay * 0.5f);
    EXPECT_EQ(countTreeNodes(root), 1);
    EXPECT_LE(world.engine->collisionTree.pruneTimer, 0.0f);
}

// A crowd marching across the world splits new branches all the way; with the prune the tree
// ends up no larger than one built for the crowd where it stopped.
TEST(CollisionTree, ALongMatchDoesNotKeepGrowingTheTree)
{
    const int crowdSize = 80;
    auto placeCrowd = [](CollisionWorld &world, float x) {
        std::vector<CCCollideable *> crowd;
        for (int i = 0; i < crowdSize; ++i)
        {
            crowd.push_back(world.add(
                CCVector3{x + static_cast<float>(i % 9) * 4.0f, 0.0f, static_cast<float>(i / 9) * 4.0f}, kSmall));
        }
        return crowd;
    };

    CollisionWorld world;
    std::vector<CCCollideable *> crowd = placeCrowd(world, -100000.0f);
    // The largest tree of the first prune period, and of the rest of the match.
    int firstLargest = 0;
    int largest = 0;
    for (int frame = 0; frame < 2000; ++frame)
    {
        for (CCCollideable *collideable : crowd)
        {
            collideable->translate(100.0f, 0.0f, 0.0f);
        }
        world.engine->runServices(0.02f);
        int &record = frame < 150 ? firstLargest : largest;
        record = std::max(record, countTreeNodes(world.engine->collisionTree.root));
    }
    world.engine->runServices(kCollisionTreePruneDelay);
    const float finalX = -100000.0f + 2000 * 100.0f;

    CollisionWorld fresh;
    placeCrowd(fresh, finalX);
    const int freshNodes = countTreeNodes(fresh.engine->collisionTree.root);
    EXPECT_LE(countTreeNodes(world.engine->collisionTree.root), freshNodes);
    // Between prunes the tree holds at most the branches of two seconds of marching: later
    // periods grow no larger than the first.
    EXPECT_GT(firstLargest, freshNodes);
    EXPECT_LT(largest, firstLargest * 3 / 2) << "first period " << firstLargest;
}

TEST(CollisionTree, OwnersAndTheirOwnedNeverCollide)
{
    CollisionWorld world;
    CCCollideable *character = world.add(CCVector3{0, 0, 0}, CCVector3{2, 2, 2});
    CCCollideable *bullet = world.add(CCVector3{0, 0, 0}, CCVector3{0.5f, 0.5f, 0.5f});
    CCCollideable *effect = world.add(CCVector3{0, 0, 0}, CCVector3{0.5f, 0.5f, 0.5f});
    CCCollideable *other = world.add(CCVector3{0, 0, 0}, CCVector3{1, 1, 1});
    character->addOwned(bullet);
    character->addOwned(effect);

    struct Pair
    {
        const char *name;
        CCCollideable *a;
        CCCollideable *b;
        bool collide;
    };
    const Pair pairs[] = {
        {"bullet - its character", bullet, character, false},
        {"character - its bullet", character, bullet, false},
        {"bullet - effect of the same owner", bullet, effect, false},
        {"bullet - someone else", bullet, other, true},
        {"character - someone else", character, other, true},
        {"itself", other, other, false},
    };
    for (const Pair &pair : pairs)
    {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(pair.a->shouldCollide(pair.b, true), pair.collide);
    }
    // The bullet's movement test passes through its owner and finds the stranger.
    EXPECT_EQ(collisionCheck(bullet, bullet->position, false, 1), other);
    other->setPosition(100, 0, 0);
    EXPECT_EQ(collisionCheck(bullet, bullet->position, false, 1), nullptr);

    // The owner's deletion frees what it owned.
    character->deleteLater();
    EXPECT_EQ(bullet->owner, nullptr);
    EXPECT_EQ(effect->owner, nullptr);
    EXPECT_EQ(character->owns.count(), 0);
    EXPECT_TRUE(bullet->shouldCollide(effect, true));
    EXPECT_EQ(collisionCheck(bullet, bullet->position, false, 1), effect);
}

TEST(CollisionTree, OwnershipMovesBetweenOwnersAndRefusesLoops)
{
    CCCollideable a, b, c;
    a.addOwned(&b);
    b.addOwned(&c);
    c.addOwned(&a); // would close a loop
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_FALSE(c.owns.contains(&a));

    a.addOwned(&c); // c changes owner
    EXPECT_EQ(c.owner, &a);
    EXPECT_FALSE(b.owns.contains(&c));
    EXPECT_TRUE(a.owns.contains(&c));

    b.deactivate(); // cuts both ways
    EXPECT_EQ(b.owner, nullptr);
    EXPECT_FALSE(a.owns.contains(&b));
}

// Capacities that would overflow fixed arrays grow instead.
TEST(CollisionTree, QueriesReturnEverythingPastTheirUsualCapacity)
{
    CollisionWorld world;
    // 300 collideables in one small leaf: past the 256 of a box query.
    std::vector<CCCollideable *> heap;
    for (int i = 0; i < 300; ++i)
    {
        heap.push_back(world.add(CCVector3{static_cast<float>(i % 10) * 0.1f, 0.0f, 0.0f}, kSmall));
    }
    heap.back()->collideableType |= 64;
    std::vector<CCCollideable *> found;
    collideablesInBox(CCVector3{-1, -1, -1}, CCVector3{1, 1, 1}, found);
    EXPECT_EQ(found.size(), 300u);
    EXPECT_EQ(findCollideableInBox(CCVector3{-1, -1, -1}, CCVector3{1, 1, 1}, nullptr, 64), heap.back());

    // 2500 collideables over 1000 leaves: past 64 leaves of a box query, 512 leaves and 2048
    // collideables of a frustum query.
    std::vector<CCCollideable *> spread;
    for (int i = 0; i < 2500; ++i)
    {
        spread.push_back(world.add(CCVector3{1000.0f + (i % 50) * 40.0f, 0.0f, 1000.0f + (i / 50) * 40.0f}, kSmall));
    }
    found.clear();
    collideablesInBox(CCVector3{990, -10, 990}, CCVector3{3000, 10, 3000}, found);
    EXPECT_EQ(found.size(), 2500u);

    const float planes[6][4] = {{-1, 0, 0, 3000}, {1, 0, 0, -990},  {0, 1, 0, 10},
                                {0, -1, 0, 10},   {0, 0, -1, 3000}, {0, 0, 1, -990}};
    CCTypedList<CCCollideable> visible;
    collideablesInFrustum(planes, visible);
    EXPECT_EQ(visible.count(), 2500);
    EXPECT_EQ(asSet(visible), asSet(spread));
    EXPECT_TRUE(spread.front()->visible);
    visible.freeList();
}

TEST(CollisionQueries, BoxesTouchingOnAFaceOverlap)
{
    struct Case
    {
        const char *name;
        CCVector3 minB, maxB;
        bool overlap;
    };
    const CCVector3 minA{0, 0, 0}, maxA{1, 1, 1};
    const Case cases[] = {
        {"touching x face", {1, 0, 0}, {2, 1, 1}, true},    {"touching at a corner", {1, 1, 1}, {2, 2, 2}, true},
        {"apart in y", {0, 1.001f, 0}, {1, 2, 1}, false},   {"inside", {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, true},
        {"apart in z", {0, 0, -2}, {1, 1, -0.001f}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boxesOverlap(minA, maxA, c.minB, c.maxB), c.overlap);
        EXPECT_EQ(boxesOverlap(c.minB, c.maxB, minA, maxA), c.overlap);
    }
}

TEST(CollisionQueries, SegmentAgainstABox)
{
    const CCVector3 boxMin{-1, -1, -1}, boxMax{1, 1, 1};
    struct Case
    {
        const char *name;
        CCVector3 start, end;
        bool hit;
        CCVector3 point;
        float distanceSquared;
    };
    const Case cases[] = {
        {"through the min x face", {-5, 0, 0}, {5, 0, 0}, true, {-1, 0, 0}, 16},
        {"down through the top", {0.5f, 5, 0.5f}, {0.5f, -5, 0.5f}, true, {0.5f, 1, 0.5f}, 16},
        {"start inside", {0, 0, 0}, {5, 0, 0}, true, {0, 0, 0}, 0},
        {"in the top face plane", {-5, 1, 0}, {5, 1, 0}, false, {}, 0},
        {"in the min x face plane", {-1, -5, 0}, {-1, 5, 0}, false, {}, 0},
        {"both ends beyond max z", {0, 0, 2}, {0, 3, 5}, false, {}, 0},
        {"passes beside", {-5, 2, 0}, {5, 2, 0}, false, {}, 0},
        {"stops short", {-5, 0, 0}, {-2, 0, 0}, false, {}, 0},
        {"diagonal into a corner region", {-3, -3, 0}, {3, 3, 0}, true, {-1, -1, 0}, 8},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CCVector3 point{99, 99, 99};
        float distance = -1.0f;
        ASSERT_EQ(lineBoxCollision(c.start, c.end, boxMin, boxMax, point, distance), c.hit);
        if (c.hit)
        {
            EXPECT_NEAR(point.x, c.point.x, 1e-5f);
            EXPECT_NEAR(point.y, c.point.y, 1e-5f);
            EXPECT_NEAR(point.z, c.point.z, 1e-5f);
            EXPECT_NEAR(distance, c.distanceSquared, 1e-4f);
        }
    }
}

TEST(CollisionQueries, LineCheckPicksTheNearestCountedHit)
{
    CollisionWorld world;
    CCCollideable *near = world.add(CCVector3{0, 0, 10}, kSmall);
    CCCollideable *far = world.add(CCVector3{0, 0, 20}, kSmall);
    CCCollideable *around = world.add(CCVector3{0, 0, 0}, CCVector3{2, 2, 2});
    CCCollideable *list[] = {far, around, near};
    const CCVector3 start{0, 0, 0}, end{0, 0, 30};
    CCVector3 hit;

    EXPECT_EQ(basicLineCollisionCheck(list, 3, nullptr, start, end, &hit, false, 1, false), near);
    EXPECT_NEAR(hit.z, 9.0f, 1e-5f);
    // The box the segment starts in counts only with allowInside.
    EXPECT_EQ(basicLineCollisionCheck(list, 3, nullptr, start, end, &hit, true, 1, false), around);
    // returnFirst takes the first counted hit in list order.
    EXPECT_EQ(basicLineCollisionCheck(list, 3, nullptr, start, end, &hit, false, 1, true), far);

    near->enabled = false;
    EXPECT_EQ(basicLineCollisionCheck(list, 3, nullptr, start, end, &hit, false, 1, false), far);
    near->enabled = true;
    near->collideableType |= 32;
    EXPECT_EQ(basicLineCollisionCheck(list, 3, nullptr, start, end, &hit, false, 32, false), near);
    // The fallback is skipped in the list and answers only when nothing else is hit.
    EXPECT_EQ(basicLineCollisionCheck(list, 3, near, start, end, &hit, false, 1, false), far);
    EXPECT_EQ(basicLineCollisionCheck(list, 3, near, start, end, &hit, false, 32, false), near);
    EXPECT_EQ(basicLineCollisionCheck(list, 3, nullptr, CCVector3{5, 5, 0}, CCVector3{5, 5, 30}, &hit, false, 1, false),
              nullptr);
    far->deleteLater();
    EXPECT_EQ(basicLineCollisionCheck(list, 2, nullptr, CCVector3{0, 0, 15}, end, &hit, false, 1, false), nullptr);
}

TEST(CollisionQueries, PathCheckStopsAtTheFirstStaticBlocker)
{
    CollisionWorld world;
    CCCollideable *walker = world.add(CCVector3{0, 0, 0}, kSmall);
    CCCollideable *wall = world.add(CCVector3{20, 0, 0}, CCVector3{1, 5, 5}, CCCollisionStatic);
    world.add(CCVector3{0, 0, 20}, CCVector3{1, 5, 5}); // not scenery: paths ignore it

    CCVector3 position{0, 0, 0};
    EXPECT_EQ(pathCollisionCheck(walker, position, CCVector3{0, 0, 40}), nullptr);
    EXPECT_NEAR(position.z, 40.0f, 1e-3f);

    position = {0, 0, 0};
    EXPECT_EQ(pathCollisionCheck(walker, position, CCVector3{40, 0, 0}), wall);
    // Stopped at the first step touching the wall (x 18 and beyond): steps are at most half
    // the walker's half size.
    EXPECT_GE(position.x, 18.0f);
    EXPECT_LT(position.x, 18.5f);

    // A hop within half a half size is one test, at the target.
    position = {17.9f, 0, 0};
    EXPECT_EQ(pathCollisionCheck(walker, position, CCVector3{18.3f, 0, 0}), wall);
    EXPECT_FLOAT_EQ(position.x, 18.3f);
}

// The tree's answers equal a scan over every collideable, for random worlds with moves.
TEST(CollisionTreeProperty, QueriesMatchABruteForceScan)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-400.0f, 400.0f);
    std::uniform_real_distribution<float> extent(0.25f, 12.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    CollisionWorld world;
    std::vector<CCCollideable *> all;
    for (int i = 0; i < 1500; ++i)
    {
        const float big = unit(random) < 0.02f ? 15.0f : 1.0f; // a few large ones span many leaves
        all.push_back(world.add(CCVector3{place(random), place(random) * 0.1f, place(random)},
                                CCVector3{extent(random) * big, extent(random), extent(random) * big}));
    }
    for (int i = 0; i < 400; ++i)
    {
        all[i]->setPosition(place(random), place(random) * 0.1f, place(random));
    }

    for (int q = 0; q < 300; ++q)
    {
        SCOPED_TRACE("query " + std::to_string(q));
        // Moves between queries change which leaves are occupied, and so the ways down the
        // tree that queries remember.
        all[static_cast<size_t>(q) * 7 % all.size()]->setPosition(place(random), place(random) * 0.1f, place(random));
        const CCVector3 centre{place(random), place(random) * 0.1f, place(random)};
        const CCVector3 half{extent(random) * 4.0f, extent(random) * 4.0f, extent(random) * 4.0f};
        const CCVector3 min{centre.x - half.x, centre.y - half.y, centre.z - half.z};
        const CCVector3 max{centre.x + half.x, centre.y + half.y, centre.z + half.z};

        // Box query.
        std::vector<CCCollideable *> candidates;
        collideablesInBox(min, max, candidates);
        std::set<CCCollideable *> fromTree, scanned;
        for (CCCollideable *c : candidates)
        {
            if (boxesOverlap(min, max, c->aabbMin, c->aabbMax))
            {
                fromTree.insert(c);
            }
        }
        for (CCCollideable *c : all)
        {
            if (boxesOverlap(min, max, c->aabbMin, c->aabbMax))
            {
                scanned.insert(c);
            }
        }
        EXPECT_EQ(fromTree, scanned);
        EXPECT_EQ(candidates.size(), asSet(candidates).size()) << "a collideable was collected twice";

        // Line query: the same nearest hit as testing every collideable.
        const CCVector3 end{place(random), place(random) * 0.1f, place(random)};
        CCVector3 treeHit, scanHit;
        CCCollideable *byTree = lineCollisionCheck(centre, end, nullptr, &treeHit, false, 1);
        CCCollideable *byScan = basicLineCollisionCheck(all.data(), static_cast<int>(all.size()), nullptr, centre, end,
                                                        &scanHit, false, 1, false);
        ASSERT_EQ(byTree == nullptr, byScan == nullptr);
        if (byTree)
        {
            EXPECT_NEAR(treeHit.x, scanHit.x, 1e-3f);
            EXPECT_NEAR(treeHit.y, scanHit.y, 1e-3f);
            EXPECT_NEAR(treeHit.z, scanHit.z, 1e-3f);
        }

        // Frustum query with axis-aligned planes (a box-shaped view), where testing the leaves
        // first loses nothing: the same set as testing every collideable.
        const float planes[6][4] = {{-1, 0, 0, max.x}, {1, 0, 0, -min.x}, {0, 1, 0, -min.y},
                                    {0, -1, 0, max.y}, {0, 0, -1, max.z}, {0, 0, 1, -min.z}};
        CCTypedList<CCCollideable> visible;
        collideablesInFrustum(planes, visible);
        std::set<CCCollideable *> inView;
        for (CCCollideable *c : all)
        {
            if (boxInFrustum(planes, c->aabbMin, c->aabbMax) != 0)
            {
                inView.insert(c);
            }
        }
        EXPECT_EQ(asSet(visible), inView);
        visible.freeList();
    }
}

// A perspective view: everything the tree returns is in view, and nothing wholly inside the
// view is missed.
TEST(CollisionTreeProperty, PerspectiveFrustumFindsEverythingInside)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> place(-300.0f, 300.0f);
    CollisionWorld world;
    std::vector<CCCollideable *> all;
    for (int i = 0; i < 2000; ++i)
    {
        all.push_back(world.add(CCVector3{place(random), 0.0f, place(random)}, CCVector3{2, 2, 2}));
    }
    // Looking down -z from z = 400, 60 degrees wide: planes through the eye, near 1, far 3000.
    const float s = 0.8660254f, c = 0.5f; // 60 degree half angles' normal components
    const float planes[6][4] = {{-s, 0, -c, c * 400.0f}, {s, 0, -c, c * 400.0f}, {0, s, -c, c * 400.0f},
                                {0, -s, -c, c * 400.0f}, {0, 0, 1, 2600.0f},     {0, 0, -1, 399.0f}};
    CCTypedList<CCCollideable> visible;
    collideablesInFrustum(planes, visible);
    std::set<CCCollideable *> found = asSet(visible);
    int inside = 0;
    for (CCCollideable *collideable : all)
    {
        const int result = boxInFrustum(planes, collideable->aabbMin, collideable->aabbMax);
        if (found.count(collideable))
        {
            EXPECT_NE(result, 0);
        }
        if (result == 2)
        {
            ++inside;
            EXPECT_TRUE(found.count(collideable));
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_LT(inside, 2000);
    visible.freeList();
}
