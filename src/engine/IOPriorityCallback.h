#pragma once

#include "engine/CCLambdaCallback.h"

// A queued file check; priority above 0 asks for it to run at once when the frame has room.
class IOPriorityCallback : public CCLambdaCallback
{
public:
    int priority = 0;
};
