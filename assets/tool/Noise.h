// Deterministic smooth 2D value noise for painted textures.
#pragma once

#include <cstdint>

class Noise
{
public:
    explicit Noise(uint32_t seed) : seed(seed) {}
    // Smooth noise in [0, 1] with features one unit apart.
    float value(float x, float y) const;
    // Sum of octaves, in [0, 1].
    float fbm(float x, float y, int octaves) const;

private:
    float lattice(int x, int y) const;
    uint32_t seed;
};
