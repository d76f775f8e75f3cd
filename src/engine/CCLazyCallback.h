#pragma once

#include "engine/CCLambdaCallback.h"

#include <functional>

// Virtual base of objects that callbacks may outlive. Each live instance is registered with a
// unique id; a callback keeps (lazyPointer, lazyID) and asks isLazyAlive() before touching its
// target, so an object later built at the same address is never reached by a stale callback.
class CCLazyCallback
{
public:
    CCLazyCallback();
    // A copy is a new object: it gets its own id.
    CCLazyCallback(const CCLazyCallback &);
    CCLazyCallback &operator=(const CCLazyCallback &) { return *this; }
    virtual ~CCLazyCallback();

    CCLazyCallback *lazyPointer;
    int lazyID;
};

// True while the object registered at pointer still carries id. Never dereferences pointer
// unless it is in the registry.
bool isLazyAlive(const CCLazyCallback *pointer, int id);

// Runs a closure only while its owner is alive: the common shape of target-bound callbacks.
class CCLazyFunctionCallback : public CCLambdaCallback
{
public:
    CCLazyFunctionCallback(const CCLazyCallback *owner, std::function<void()> function);
    void run() override;

    const CCLazyCallback *ownerLazyPointer;
    int ownerLazyID;

private:
    std::function<void()> function;
};
