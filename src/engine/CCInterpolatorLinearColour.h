#pragma once

#include "engine/CCColour.h"
#include "engine/CCInterpolator.h"

// Moves each channel of a colour toward the target at a fixed rate.
class CCInterpolatorLinearColour : public CCInterpolator
{
public:
    bool update(float delta) override;

    // A full 0 -> 1 change of a channel takes duration seconds.
    void setDuration(float duration) { speed = 1.0f / duration; }
    // Binds the colour and starts moving it toward target.
    void setup(CCColour *current, const CCColour &target);
    void setTarget(const CCColour &target);
    void setTargetAlpha(float alpha);
    const CCColour &getTarget() const { return target; }

    float speed = 1.0f; // largest change per second of each channel
    bool updating = false;
    CCColour *current = nullptr;
    CCColour target;
};
