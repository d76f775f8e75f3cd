#pragma once

// Two floats: a position or a movement in screen fractions or pixels.
struct CCPoint
{
    float x = 0.0f;
    float y = 0.0f;
};
