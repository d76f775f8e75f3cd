/*
 * Steps a bound colour toward its target, all channels at the same rate, so those with less to
 * cover arrive first.
 */
#include "engine/CCInterpolatorLinearColour.h"

namespace
{
// Moves value toward target by at most step without passing it; true if it moved.
bool approach(float &value, float target, float step)
{
    if (value == target)
    {
        return false;
    }
    if (value < target)
    {
        // The last step lands exactly on target, which lets the equality test above end the
        // movement.
        value = target - value > step ? value + step : target;
    }
    else
    {
        value = value - target > step ? value - step : target;
    }
    return true;
}
} // namespace

void CCInterpolatorLinearColour::setup(CCColour *current, const CCColour &target)
{
    this->current = current;
    setTarget(target);
}

void CCInterpolatorLinearColour::setTarget(const CCColour &target)
{
    this->target = target;
    updating = true;
}

void CCInterpolatorLinearColour::setTargetAlpha(float alpha)
{
    target.alpha = alpha;
    updating = true;
}

bool CCInterpolatorLinearColour::update(float delta)
{
    if (!current)
    {
        return false;
    }
    if (updating)
    {
        // A duration of 2 s gives speed 0.5, so a 0.1 s frame moves a channel by at most 0.05.
        const float step = delta * speed;
        bool changed = approach(current->red, target.red, step);
        changed |= approach(current->green, target.green, step);
        changed |= approach(current->blue, target.blue, step);
        changed |= approach(current->alpha, target.alpha, step);
        if (changed)
        {
            return true;
        }
        // This update only clears the flag; callbacks run on the next one, unless a new target is
        // set first.
        updating = false;
        return false;
    }
    if (onInterpolated.count() > 0)
    {
        runCallbacks();
    }
    return false;
}
