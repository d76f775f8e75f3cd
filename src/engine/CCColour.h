#pragma once

// Plain colour, each channel 0 to 1; a fresh colour is opaque white. The operations on it
// live in rendering/ (math types).
struct CCColour
{
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};
