/*
 * Holds an interpolator's completion callbacks and deletes each one, whether it ran or was
 * dropped.
 */
#include "engine/CCInterpolator.h"

#include "engine/CCLambdaCallback.h"

#include <utility>

CCInterpolator::~CCInterpolator()
{
    onInterpolated.deleteObjects();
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
    onInterpolated.deleteObjects();
}

void CCInterpolator::runCallbacks()
{
    CCTypedList<CCLambdaCallback> running(std::move(onInterpolated));
    for (int i = 0; i < running.count(); ++i)
    {
        CCLambdaCallback *callback = running.get(i);
        // Members must not be used from here on, since run() may have deleted this interpolator.
        callback->run();
        delete callback;
    }
}
