/*
 * Binds one float curve to each component of a vector and steps the three together, reporting
 * whether any of them moved.
 */
#pragma once

#include "engine/CCInterpolator.h"
#include "engine/CCInterpolatorCurves.h"
#include "engine/CCVector3.h"

// Animates the three components of a vector, each with its own curve T, and runs its
// completion callbacks on the first update in which none of the three moved.
template <typename T> class CCInterpolatorV3 : public CCInterpolator
{
public:
    CCInterpolatorV3() = default;
    CCInterpolatorV3(CCVector3 *vector, const CCVector3 &target) { setup(vector, target, true); }

    bool update(float delta) override
    {
        // Multiplies with the curves' own speed: with speed 2 here and setDuration(0.5), a 0.1 s
        // frame advances each curve's amount by 0.4.
        const float step = delta * speed;
        bool moved = x.update(step);
        // Using |= steps y and z even when x has already moved.
        moved |= y.update(step);
        moved |= z.update(step);
        if (!moved && onInterpolated.count() > 0)
        {
            // A callback may delete this object; moved is a local, so it can still be returned.
            runCallbacks();
        }
        return moved;
    }

    void setup(CCVector3 *vector, const CCVector3 &target, bool force = false)
    {
        x.setup(vector ? &vector->x : nullptr, target.x, force);
        y.setup(vector ? &vector->y : nullptr, target.y, force);
        z.setup(vector ? &vector->z : nullptr, target.z, force);
    }
    void setDuration(float duration)
    {
        x.setDuration(duration);
        y.setDuration(duration);
        z.setDuration(duration);
    }
    void ready()
    {
        // Earlier steps in a list may have moved the vector, so a step starts again from its
        // present position.
        x.ready();
        y.ready();
        z.ready();
    }
    bool equals(const CCVector3 *vector, const CCVector3 &target) const
    {
        return vector && x.equals(&vector->x, target.x) && y.equals(&vector->y, target.y) &&
               z.equals(&vector->z, target.z);
    }
    CCVector3 getTarget() const { return CCVector3{x.target, y.target, z.target}; }

    float speed = 1.0f;
    T x;
    T y;
    T z;
};
