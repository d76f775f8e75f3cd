#include "engine/CCTimer.h"

#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"

CCTimer::CCTimer() : CCTimer(gEngine ? &gEngine->time : nullptr)
{
}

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
    // The real frame time, not the clamped step, so that a stall does not stretch the timer.
    remaining -= frameTime ? frameTime->realDelta : delta;
    if (remaining <= 0.0f)
    {
        running = false;
    }
    return true;
}

void CCTimer::finish()
{
    for (int i = 0; i < onTime.count(); ++i)
    {
        onTime.get(i)->run();
    }
}
