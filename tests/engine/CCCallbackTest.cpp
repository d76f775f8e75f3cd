/*
 * Exercises callbacks that can outlive the object they act on, and callbacks that receive text
 * results. Liveness is judged by two things together, the object's address and its lazyID, so a
 * callback bound to a destroyed object stays inert even when another object takes over the memory.
 * Ownership is separate from liveness: a list still deletes a callback that can no longer run.
 */
#include "engine/CCLazyCallback.h"
#include "engine/CCText.h"
#include "engine/CCTextCallback.h"
#include "engine/CCTypedList.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

struct Target : CCLazyCallback
{
    int hits = 0;
};

TEST(CCLazyCallback, StaleCallbackNeverReachesANewObjectAtTheSameAddress)
{
    // Building both objects in one buffer guarantees the address reuse that a heap would give only
    // by chance. Placement new also means the destructors have to be called by hand.
    alignas(Target) unsigned char storage[sizeof(Target)];

    Target *first = new (storage) Target();
    const int firstID = first->lazyID;
    EXPECT_EQ(first->lazyPointer, static_cast<CCLazyCallback *>(first));
    EXPECT_TRUE(isLazyAlive(first, firstID));

    CCLambdaCallback *stale = new CCLazyFunctionCallback(first, [first] { first->hits++; });
    stale->run();
    EXPECT_EQ(first->hits, 1);
    first->~Target();
    EXPECT_FALSE(isLazyAlive(first, firstID));

    Target *second = new (storage) Target();
    ASSERT_EQ(static_cast<void *>(second), static_cast<void *>(storage));
    EXPECT_NE(second->lazyID, firstID);
    EXPECT_FALSE(isLazyAlive(second, firstID));
    EXPECT_TRUE(isLazyAlive(second, second->lazyID));

    stale->run(); // bound to the first object: inert
    EXPECT_EQ(second->hits, 0);
    delete stale;

    // A copy is a distinct live object.
    Target copy(*second);
    EXPECT_NE(copy.lazyID, second->lazyID);
    EXPECT_EQ(copy.lazyPointer, static_cast<CCLazyCallback *>(&copy));
    second->~Target();
    EXPECT_TRUE(isLazyAlive(&copy, copy.lazyID));

    EXPECT_FALSE(isLazyAlive(nullptr, 0));
}

TEST(CCLazyCallback, QueueOwnedCallbackIsDeletedEvenWhenItsTargetIsGone)
{
    static int destroyed = 0;
    struct Probe : CCLazyFunctionCallback
    {
        using CCLazyFunctionCallback::CCLazyFunctionCallback;
        ~Probe() override { destroyed++; }
    };
    CCTypedList<CCLambdaCallback> queue;
    int ran = 0;
    {
        // The target dies at the end of this scope, before the queue runs. The lambda refers only
        // to ran, which is still alive.
        Target target;
        queue.add(new Probe(&target, [&ran] { ran++; }));
    }
    for (int i = 0; i < queue.count(); ++i)
    {
        queue.get(i)->run();
    }
    queue.deleteObjects();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(CCTextCallback, ProducerSizesAndOverwritesTexts)
{
    struct Listener : CCTextCallback
    {
        CCText seen;
        void run() override
        {
            seen.set(text(0)->buffer);
            seen.append("|");
            seen.append(text(1)->buffer);
        }
    };
    Listener listener;
    listener.setText(1, "b");
    // Setting index 1 on an empty list creates entry 0 as well, with a null buffer until it is
    // set.
    EXPECT_EQ(listener.texts.count(), 2);
    EXPECT_EQ(listener.text(0)->buffer, nullptr);
    listener.setText(0, "a");
    listener.run();
    EXPECT_STREQ(listener.seen.buffer, "a|b");
    // Asking for fewer texts than exist does not shrink the list.
    listener.ensureTexts(1);
    EXPECT_EQ(listener.texts.count(), 2);
    EXPECT_EQ(listener.text(2), nullptr);
}

} // namespace
