// Deterministic pseudo-random numbers (SplitMix64), so every build writes identical files.
#pragma once

#include <cstdint>

// Produces a repeatable sequence fixed by the seed: each draw advances state and scrambles a copy,
// unit() keeps 24 bits so a float holds them exactly, and below() returns 0 without drawing when n
// <= 0.
class Rng
{
public:
    explicit Rng(uint64_t seed) : state(seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float unit() { return float(next() >> 40) / float(1ull << 24); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return n > 0 ? int(next() % uint64_t(n)) : 0; }

private:
    uint64_t state;
};
