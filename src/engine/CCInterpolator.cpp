/*
 * Keeps an interpolator's completion callbacks, deleting each one either after it ran or unrun, on
 * request or with the interpolator.
 */
#include "engine/CCInterpolator.h"

#include "engine/CCLambdaCallback.h"

#include <utility>

CCInterpolator::~CCInterpolator()
{
    onInterpolated.deleteObjects<CCLambdaCallback>();
}

void CCInterpolator::addCallback(CCLambdaCallback *callback)
{
    if (callback)
    {
        onInterpolated.add(callback);
    }
}

void CCInterpolator::deleteCallbacks()
{
    onInterpolated.deleteObjects<CCLambdaCallback>();
}

void CCInterpolator::runCallbacks()
{
    // Callbacks added during the loop land in onInterpolated and wait for a later call.
    CCList running(std::move(onInterpolated));
    for (int i = 0; i < running.count; ++i)
    {
        CCLambdaCallback *callback = running.get<CCLambdaCallback>(i);
        callback->run();
        delete callback;
    }
}
