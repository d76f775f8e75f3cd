/*
 * Checks how a tree of CCObjects passes on transparency, updates, collision answers and
 * destruction. The tests build small trees, drive them through the public calls and read the
 * fields back. CountingUpdater adds up the deltas it is given and reports its own destruction
 * through a pointer to a counter in the test, which must therefore outlive it.
 */
#include "scene/CCObject.h"
#include "engine/CCFrameTime.h"
#include "engine/CCUpdater.h"

#include <gtest/gtest.h>

namespace
{
class CountingUpdater : public CCUpdater
{
public:
    explicit CountingUpdater(int steps, int *destructed = nullptr) : steps(steps), destructed(destructed) {}
    ~CountingUpdater() override
    {
        if (destructed)
        {
            ++*destructed;
        }
    }
    bool update(float delta) override
    {
        total += delta;
        // The countdown comes before the comparison: steps 1 gives false on the first call, steps
        // 2 gives true once and then false.
        return --steps > 0;
    }
    int steps;
    float total = 0.0f;
    int *destructed;
};
} // namespace

TEST(CCObject, TransparencyMarksTheAncestors)
{
    CCObject root, *middle = new CCObject(), *leaf = new CCObject();
    root.addChild(middle);
    middle->addChild(leaf);
    leaf->setTransparent(true);
    EXPECT_TRUE(leaf->transparent);
    EXPECT_FALSE(leaf->readDepth);
    EXPECT_TRUE(middle->transparentParent);
    EXPECT_TRUE(root.transparentParent);
    EXPECT_FALSE(root.transparent);

    // A transparent subtree added later marks its new ancestors too.
    CCObject other, *glass = new CCObject();
    glass->setTransparent(true);
    other.addChild(glass);
    EXPECT_TRUE(other.transparentParent);

    EXPECT_TRUE(root.removeChild(middle));
    EXPECT_FALSE(root.removeChild(middle));
    EXPECT_EQ(root.children.capacity(), 0); // emptied list frees its storage
    // Once removed, middle is out of reach of root.destruct(), so the test has to free it itself.
    middle->destruct();
    delete middle;
    root.destruct();
    other.destruct();
}

TEST(CCObject, UpdatesUpdatersAndChildrenAndOwnsThem)
{
    int destructed = 0;
    CCObject *root = new CCObject();
    CCObject *child = new CCObject();
    root->addChild(child);
    CountingUpdater *once = new CountingUpdater(1, &destructed);
    CountingUpdater *twice = new CountingUpdater(2, &destructed);
    root->addUpdater(once);
    child->addUpdater(twice);

    const CCFrameTime frame{0.1f, 0.05f, 1.0f};
    EXPECT_TRUE(root->update(frame)); // the child's updater is still going
    // Updaters receive the second value of the frame time, 0.05, not the first, 0.1.
    EXPECT_FLOAT_EQ(once->total, 0.05f);
    EXPECT_FALSE(root->update(frame));
    EXPECT_EQ(root->updaters.count(), 1); // finished updaters stay until their owner removes them
    root->removeUpdater(once);
    EXPECT_EQ(root->updaters.count(), 0);
    // Removal does not delete the updater. This delete is the first of the two destructions
    // counted at the end; root->destruct() causes the second, through the child.
    delete once;

    // A child answers as its parent does: never with itself, nor with the parent.
    CCObject stranger;
    EXPECT_FALSE(child->shouldCollide(child, true));
    EXPECT_FALSE(child->shouldCollide(root, true));
    EXPECT_TRUE(child->shouldCollide(&stranger, true));

    root->deleteLater();
    EXPECT_EQ(root->deleteMe, 2);
    root->destruct();
    delete root;
    EXPECT_EQ(destructed, 2);
}
