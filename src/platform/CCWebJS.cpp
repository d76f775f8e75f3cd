/*
 * Forwards the load reports of CCWebPage, successes and failures alike, to the engine unchanged.
 */
#include "platform/CCWebJS.h"

#include "engine/CCAppManagerBase.h"

CCWebJS::CCWebJS(QWidget *parent) : CCWebPage(parent)
{
}

void CCWebJS::reportLoaded(const char *url, const char *data)
{
    CCAppManagerBase::WebJSLoadedNativeThread(url, data);
}
