#pragma once

#include "engine/CCText.h"

// A render target. Only the window's own entry exists: every camera draws to the window.
struct CCFrameBufferObject
{
    CCText name;
    int width = 0;
    int height = 0;
};

class CCFrameBufferManager
{
public:
    CCFrameBufferManager() { defaultFrameBuffer.name.set("default"); }

    CCFrameBufferObject defaultFrameBuffer;
};
