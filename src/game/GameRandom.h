#pragma once

#include <cstdint>

// The one random source of a match: the AI's roaming, pauses and speed changes, and where the
// practice match drops its pickups. Seeded, and independent of the C library's generator, so a
// recorded seed replays a match exactly on any platform.
class GameRandom
{
public:
    static constexpr int maxValue = 0x7fffffff;

    explicit GameRandom(std::uint32_t seed = 1) { setSeed(seed); }

    void setSeed(std::uint32_t seed);
    // A value in [0, maxValue], like rand().
    int next();
    // next() modulo range: the game's "random integer below range". 0 when range is not positive.
    int below(int range);

private:
    std::uint64_t state = 0;
};
