#include "scene/CCTouchable.h"

#include "engine/CCLambdaCallback.h"
#include "engine/CCLazyCallback.h"

CCTouchable::~CCTouchable()
{
    pressedCallbacks.deleteObjects();
    movedCallbacks.deleteObjects();
    releasedCallbacks.deleteObjects();
    lostCallbacks.deleteObjects();
}

void CCTouchable::firePressedCallbacks()
{
    runCallbacks(pressedCallbacks);
}

void CCTouchable::fireMovedCallbacks()
{
    runCallbacks(movedCallbacks);
}

void CCTouchable::fireReleasedCallbacks()
{
    runCallbacks(releasedCallbacks);
}

void CCTouchable::fireLostCallbacks()
{
    runCallbacks(lostCallbacks);
}

void CCTouchable::runCallbacks(CCTypedList<CCLambdaCallback> &callbacks)
{
    // Tiles are lazy objects, so a callback that disposed of its own tile (closing a screen at
    // once instead of with deleteLater) is noticed before the freed list is touched again.
    const CCLazyCallback *self = dynamic_cast<const CCLazyCallback *>(this);
    const CCLazyCallback *selfPointer = self ? self->lazyPointer : nullptr;
    const int selfID = self ? self->lazyID : -1;
    const int count = callbacks.count();
    for (int i = 0; i < count && i < callbacks.count(); ++i)
    {
        callbacks.get(i)->run();
        if (self && !isLazyAlive(selfPointer, selfID))
        {
            return;
        }
    }
}
