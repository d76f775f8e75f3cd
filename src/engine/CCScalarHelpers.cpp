/*
 * Reduces angle questions to wrapAngle(): wrapping the difference in both directions gives the two
 * ways round, and the smaller one is the distance or the turn to take. The remaining helpers are
 * plain comparisons on floats.
 */
#include "engine/CCScalarHelpers.h"

#include <cmath>

float wrapAngle(float angle)
{
    // fmod keeps the sign of its first argument, so -30 stays -30 here and becomes 330 below.
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative value can round back up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

bool rotateTowardAngle(float &value, float target, float maxStep)
{
    if (value == target)
    {
        return false;
    }
    // From 350 toward 10, up is 20 and down is 340, so a step of 5 gives 355.
    const float up = wrapAngle(target - value);   // distance turning toward larger angles
    const float down = wrapAngle(value - target); // distance turning toward smaller angles
    if (up == 0.0f || down == 0.0f)
    {
        return false;
    }
    bool turnUp;
    if (up == down)
    {
        // Opposite angles tie at 180, and the turn then goes away from the target's number: from 0
        // toward 180, a step of 10 gives 350.
        turnUp = !(value < target);
    }
    else
    {
        turnUp = up < down;
    }
    if (turnUp)
    {
        value += maxStep < up ? maxStep : up;
    }
    else
    {
        value -= maxStep < down ? maxStep : down;
    }
    value = wrapAngle(value);
    return true;
}

float angleDistance(float a, float b)
{
    const float one = wrapAngle(a - b);
    const float other = wrapAngle(b - a);
    return one < other ? one : other;
}

float clampFloat(float value, float min, float max)
{
    if (value < min)
    {
        return min;
    }
    if (value > max)
    {
        return max;
    }
    return value;
}

bool moveWithin(float &value, float target, float maxDistance)
{
    if (std::fabs(value - target) <= maxDistance)
    {
        return false;
    }
    // With target 4 and maxDistance 2, a value of 10 becomes 6 and a value of 1 becomes 2.
    value = value > target ? target + maxDistance : target - maxDistance;
    return true;
}

bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) < 0.01f;
}
