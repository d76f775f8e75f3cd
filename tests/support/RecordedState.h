#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The end state of a fixed-seed run, pinned in a test: the same inputs give these exact numbers
// in every build, so a change that moves the outcome is caught even when two runs in one
// process still agree with each other. The numbers are compared bit for bit through a
// fingerprint (FNV-1a over the floats' bits); a mismatch prints the new fingerprint and the
// numbers in the form the test records them.
namespace RecordedState
{
inline std::uint64_t fingerprint(const std::vector<float> &state)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (float value : state)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;
        }
    }
    return hash;
}

// "0x...ull, {a, b, ...}": nine significant digits give every float back exactly.
inline std::string describe(const std::vector<float> &state, size_t shown)
{
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llxull, {", static_cast<unsigned long long>(fingerprint(state)));
    std::string out = text;
    for (size_t i = 0; i < state.size() && i < shown; ++i)
    {
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(state[i]));
        out += (i ? ", " : "") + std::string(text) + (std::strpbrk(text, ".e") ? "f" : ".0f");
    }
    return out + "}";
}
} // namespace RecordedState
