#pragma once

#include "engine/CCPoint.h"

// The identity of one platform touch: where it began (screen fractions) and the platform's
// touch-point id, -1 while the record is free.
struct CCDeviceTouch
{
    float x = 0.0f;
    float y = 0.0f;
    int id = -1;
};

// One platform touch point as an event reports it: id and position in view pixels.
struct CCTouchPoint
{
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Movement of one frame in which a slot was held, stamped with the engine lifetime.
struct CCTouchHistoryEntry
{
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// One touch slot in screen fractions, (0, 0) top-left and (1, 1) bottom-right of the view.
// activeTouch and releasedTouch only identify the platform touch (a CCDeviceTouch or the mouse's
// position record): scenes compare them and never read through them.
struct CCScreenTouch
{
    static constexpr int historySize = 50;

    const void *activeTouch = nullptr;
    const void *releasedTouch = nullptr;
    CCPoint startPosition;
    CCPoint position;
    CCPoint frameDelta;
    CCPoint totalDelta;
    CCPoint releaseTotalDelta;
    float heldTime = 0.0f;
    float timeSinceRelease = 0.0f;
    CCTouchHistoryEntry deltaHistory[historySize]; // newest first

    // Mean per-frame movement over the frames of the last 0.25 s before now (engine lifetime);
    // a single recent frame is returned as it is.
    CCPoint averageRecentDelta(float now) const;
};
