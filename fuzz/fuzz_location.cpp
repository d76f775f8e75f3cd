// The location text of a walk order from another player: "x,y,z". Whatever the text, the
// result must be finite.
#include "multiplayer/ServerLocation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const float half : {1.0f, 12.5f, 3.0e38f})
    {
        const CCVector3 location = parseServerLocation(text.c_str(), half, half);
        if (!std::isfinite(location.x) || !std::isfinite(location.y) || !std::isfinite(location.z))
        {
            __builtin_trap();
        }
    }
    return 0;
}
