#pragma once

#include "engine/CCInterpolator.h"
#include "engine/CCInterpolatorV3.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCTypedList.h"
#include "engine/CCVector3.h"

#include <utility>

// A queue of vector animations played one after another; each step runs its own completion
// callback when it ends. The list's speed (1 / duration) sets the duration of every step.
template <typename T> class CCInterpolatorListV3 : public CCInterpolator
{
public:
    using Step = CCInterpolatorV3<T>;

    CCInterpolatorListV3() = default;
    ~CCInterpolatorListV3() override { clear(); }

    bool update(float delta) override
    {
        Step *first = queue.first();
        if (!first)
        {
            return false;
        }
        stepping = first;
        if (first->update(delta * speed))
        {
            stepping = nullptr;
            return true;
        }
        // A completion callback may already have replaced the steps and deleted this one (and
        // a new step may sit at its address), so only a step still marked is removed here.
        if (stepping)
        {
            stepping = nullptr;
            queue.remove(first);
            first->destruct();
            delete first;
        }
        Step *next = queue.first();
        if (!next)
        {
            return false;
        }
        next->ready();
        return true;
    }

    // Queues a step moving vector to target; false when an identical step is already queued.
    // With replace, every queued step going elsewhere is dropped (its callbacks never run).
    // Takes ownership of onComplete: it runs when the vector arrives, at once if it is there
    // already, or with the identical step that is already queued.
    bool pushV3(CCVector3 *vector, const CCVector3 &target, bool replace = false,
                CCLambdaCallback *onComplete = nullptr)
    {
        Step *matching = nullptr;
        if (!replace)
        {
            for (int i = 0; i < queue.count() && !matching; ++i)
            {
                if (queue.get(i)->equals(vector, target))
                {
                    matching = queue.get(i);
                }
            }
        }
        else
        {
            CCTypedList<Step> kept;
            for (int i = 0; i < queue.count(); ++i)
            {
                Step *step = queue.get(i);
                if (step->equals(vector, target))
                {
                    if (i > 0)
                    {
                        step->ready();
                    }
                    kept.add(step);
                    matching = matching ? matching : step;
                }
                else
                {
                    discard(step);
                }
            }
            queue = std::move(kept);
        }
        if (matching)
        {
            matching->addCallback(onComplete);
            return false;
        }
        if (vector->x == target.x && vector->y == target.y && vector->z == target.z)
        {
            if (onComplete)
            {
                onComplete->run();
                delete onComplete;
            }
            return true;
        }
        Step *step = new Step(vector, target);
        step->addCallback(onComplete);
        queue.add(step);
        return true;
    }

    void setDuration(float duration) { speed = 1.0f / duration; }
    bool isEmpty() const { return queue.count() == 0; }
    // The target of the last queued step; (0, 0, 0) when nothing is queued.
    CCVector3 getTarget() const
    {
        const Step *last = queue.last();
        return last ? last->getTarget() : CCVector3{};
    }
    // Drops every step; their callbacks never run.
    void clear()
    {
        CCTypedList<Step> old(std::move(queue));
        for (int i = 0; i < old.count(); ++i)
        {
            discard(old.get(i));
        }
    }

    float speed = 1.0f;
    CCTypedList<Step> queue; // owned

private:
    void discard(Step *step)
    {
        if (step == stepping)
        {
            stepping = nullptr;
        }
        step->destruct();
        delete step;
    }

    Step *stepping = nullptr; // the step being updated, while its callbacks may run
};
