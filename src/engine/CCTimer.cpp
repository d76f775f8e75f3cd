#include "engine/CCTimer.h"

#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"

CCTimer::~CCTimer()
{
    onTime.deleteObjects();
}

void CCTimer::start(float interval)
{
    this->interval = interval;
    remaining = interval;
    running = true;
}

void CCTimer::addCallback(CCLambdaCallback *callback)
{
    if (callback)
    {
        onTime.add(callback);
    }
}

bool CCTimer::update(float delta)
{
    if (!running)
    {
        return false;
    }
    // The engine's real frame time, not the clamped step; without an engine (tools, tests of
    // a bare updater) the step given is all there is.
    remaining -= gEngine ? gEngine->time.realDelta : delta;
    if (remaining <= 0.0f)
    {
        running = false;
    }
    return true;
}

void CCTimer::finish()
{
    for (int i = 0; i < onTime.count; ++i)
    {
        onTime.get(i)->run();
    }
}
