#include "engine/CCInterpolatorCurves.h"

#include <cmath>

float CCInterpolatorSin2Curve::calculatePercentage() const
{
    return std::sin(amount * 2.0f) * 1.0997502f;
}

float CCInterpolatorX3Curve::calculatePercentage() const
{
    const float a = amount - 1.0f;
    return a * a * a + 1.0f;
}

float CCInterpolatorSinCurve::calculatePercentage() const
{
    return std::sin(amount * 1.5707964f);
}

void CCInterpolatorSin2Curve::setup(float *current, float target, bool force)
{
    if (!force && equals(current, target))
    {
        return;
    }
    this->current = current;
    this->target = target;
    ready();
}

void CCInterpolatorSin2Curve::setTarget(float target)
{
    this->target = target;
    ready();
}

void CCInterpolatorSin2Curve::ready()
{
    if (current)
    {
        start = *current;
        length = target - start;
        amount = 0.0f;
    }
}

bool CCInterpolatorSin2Curve::update(float delta)
{
    if (current)
    {
        if (amount != 1.0f)
        {
            const float step = speed * delta;
            // Written so that an infinite speed (duration 0) or a NaN step arrives at once.
            if (amount < 1.0f)
            {
                amount = step < 1.0f - amount ? amount + step : 1.0f;
            }
            else
            {
                amount = step < amount - 1.0f ? amount - step : 1.0f;
            }
            *current = calculatePercentage() * length + start;
            return true;
        }
        if (*current != target)
        {
            *current = target;
            current = nullptr;
            return true;
        }
        // Landed exactly on the target: the curve stays bound, but its callbacks must not
        // wait for an idle update that would never come.
        if (onInterpolated.count() > 0)
        {
            runCallbacks();
        }
        return false;
    }
    if (onInterpolated.count() > 0)
    {
        runCallbacks();
    }
    return false;
}
