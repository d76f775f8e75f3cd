#pragma once

#include "engine/CCTypedList.h"
#include "engine/CCUpdater.h"

class CCLambdaCallback;

// Base of the value interpolators: owns its completion callbacks.
class CCInterpolator : public CCUpdater
{
public:
    CCInterpolator() = default;
    ~CCInterpolator() override;
    CCInterpolator(const CCInterpolator &) = delete;
    CCInterpolator &operator=(const CCInterpolator &) = delete;

    // Takes ownership; null is ignored.
    void addCallback(CCLambdaCallback *callback);
    // Deletes pending callbacks without running them.
    void deleteCallbacks();

    CCTypedList<CCLambdaCallback> onInterpolated; // owned

protected:
    // Moves the callbacks out first, so the list is empty while they run (a callback may
    // queue new ones, or delete this interpolator), then runs and deletes each in order.
    void runCallbacks();
};
