/*
 * Tracks live objects by address and id so that a closure bound to one can be skipped after its
 * owner is gone. Constructors register, the destructor unregisters, and
 * CCLazyFunctionCallback::run() asks isLazyAlive() first.
 */
#include "engine/CCLazyCallback.h"

#include "engine/CCLocks.h"
#include "engine/CCTypedList.h"

#include <utility>

namespace
{
// Built on first use so objects created during static initialisation can register.
CCTypedList<CCLazyCallback> &lazyRegistry()
{
    static CCTypedList<CCLazyCallback> registry;
    return registry;
}
int lazyCounter = 0;
} // namespace

CCLazyCallback::CCLazyCallback()
{
    CCLockA lock;
    lazyPointer = this;
    lazyID = lazyCounter++;
    lazyRegistry().add(this);
}

CCLazyCallback::CCLazyCallback(const CCLazyCallback &) : CCLazyCallback()
{
}

CCLazyCallback::~CCLazyCallback()
{
    CCLockA lock;
    lazyRegistry().remove(this);
}

bool isLazyAlive(const CCLazyCallback *pointer, int id)
{
    if (!pointer)
    {
        return false;
    }
    CCLockA lock;
    const CCTypedList<CCLazyCallback> &registry = lazyRegistry();
    const int index = registry.find(pointer);
    // The registry is searched by address alone; the id is read only once the object is known to
    // be listed.
    return index != -1 && registry.get(index)->lazyID == id;
}

// A null owner stores a null pointer, so such a callback never runs its closure.
CCLazyFunctionCallback::CCLazyFunctionCallback(const CCLazyCallback *owner, std::function<void()> function)
    : ownerLazyPointer(owner ? owner->lazyPointer : nullptr), ownerLazyID(owner ? owner->lazyID : -1),
      function(std::move(function))
{
}

void CCLazyFunctionCallback::run()
{
    if (function && isLazyAlive(ownerLazyPointer, ownerLazyID))
    {
        function();
    }
}
