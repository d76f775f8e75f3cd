#pragma once

// Timing of one engine frame, handed by pointer to scenes, cameras and the touch input.
struct CCFrameTime
{
    float realDelta = 0.0f; // seconds since the previous frame started, never clamped
    float delta = 0.0f;     // realDelta clamped to 0.06666667 s: the step games simulate with
    float lifetime = 0.0f;  // sum of every realDelta since the engine started
};
