#pragma once

#include "engine/CCInterpolator.h"

// Float interpolators. CCInterpolatorSin2Curve holds the shared state and stepping; the other
// curves derive from it and only change the curve function. A curve is idle while current is
// null.
class CCInterpolatorSin2Curve : public CCInterpolator
{
public:
    CCInterpolatorSin2Curve() = default;
    CCInterpolatorSin2Curve(float *current, float target) { setup(current, target); }

    bool update(float delta) override;
    // sin(a * 2) * 1.0997502: overshoots to about 1.0998 near a = 0.785, ends at 1.
    virtual float calculatePercentage() const;

    void setDuration(float duration) { speed = 1.0f / duration; }
    // Starts a run from *current unless this exact pair is already set up (and not forced).
    void setup(float *current, float target, bool force = false);
    void setTarget(float target);
    // Restarts the run from the present value of *current.
    void ready();
    bool equals(const float *current, float target) const { return this->current == current && this->target == target; }
    bool isIdle() const { return current == nullptr; }

    float speed = 1.0f; // 1 / duration in seconds
    float *current = nullptr;
    float target = 0.0f;
    float start = 0.0f;
    float length = 0.0f;
    float amount = 1.0f; // progress 0..1
};

// The base float curve type, for code that does not care which curve it drives.
using CCInterpolatorCurve = CCInterpolatorSin2Curve;

class CCInterpolatorLinear : public CCInterpolatorSin2Curve
{
public:
    using CCInterpolatorSin2Curve::CCInterpolatorSin2Curve;
    float calculatePercentage() const override { return amount; }
};

// Ease in.
class CCInterpolatorX2Curve : public CCInterpolatorSin2Curve
{
public:
    using CCInterpolatorSin2Curve::CCInterpolatorSin2Curve;
    float calculatePercentage() const override { return amount * amount; }
};

// Ease out: (a - 1)^3 + 1.
class CCInterpolatorX3Curve : public CCInterpolatorSin2Curve
{
public:
    using CCInterpolatorSin2Curve::CCInterpolatorSin2Curve;
    float calculatePercentage() const override;
};

// Ease out: sin(a * pi / 2).
class CCInterpolatorSinCurve : public CCInterpolatorSin2Curve
{
public:
    using CCInterpolatorSin2Curve::CCInterpolatorSin2Curve;
    float calculatePercentage() const override;
};
