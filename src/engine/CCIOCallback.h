#pragma once

#include "engine/CCLambdaCallback.h"
#include "engine/CCText.h"

// Answer to an asynchronous cache-existence check (CCFileManager::DoesCachedFileExistAsync).
// exists is filled in before run().
class CCIOCallback : public CCLambdaCallback
{
public:
    explicit CCIOCallback(int priority = 0) : priority(priority) {}

    // Whether the requester still wants the answer; a target-bound check answers with
    // isLazyAlive() on its target.
    virtual bool isCallbackActive() { return true; }

    CCText filePath;
    int priority;
    bool exists = false;
};
