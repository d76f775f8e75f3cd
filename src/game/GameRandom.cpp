#include "game/GameRandom.h"

void GameRandom::setSeed(std::uint32_t seed)
{
    state = seed;
}

// SplitMix64: tiny, fast, and every seed (zero included) gives a full-quality stream.
int GameRandom::next()
{
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<int>(z >> 33);
}

int GameRandom::below(int range)
{
    return range > 0 ? next() % range : 0;
}
