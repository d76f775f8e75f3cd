#pragma once

#include "engine/CCTypedList.h"
#include "engine/CCUpdater.h"

class CCLambdaCallback;
struct CCFrameTime;

// Counts down in real (unclamped) frame time, so a stall does not stretch it. The updater list
// that steps it removes it on the frame after it ran out and calls finish(), which runs the
// onTime callbacks in order. The callbacks are deleted with the timer.
class CCTimer : public CCUpdater
{
public:
    // Counts the realDelta of the given frame time (not owned; it outlives the timer), by
    // default the running engine's. Without one, the step update() is given is all there is.
    CCTimer();
    explicit CCTimer(const CCFrameTime *frameTime) : frameTime(frameTime) {}
    ~CCTimer() override;
    CCTimer(const CCTimer &) = delete;
    CCTimer &operator=(const CCTimer &) = delete;

    void start(float interval);
    // Takes ownership; null is ignored.
    void addCallback(CCLambdaCallback *callback);

    bool update(float delta) override;
    void finish() override;

    bool running = false;
    float remaining = 0.0f;
    float interval = 0.0f;
    CCTypedList<CCLambdaCallback> onTime; // owned

private:
    const CCFrameTime *frameTime = nullptr;
};
