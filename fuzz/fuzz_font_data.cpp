// A font page's ".data" file: whatever it holds, every glyph is finite and a long line of text
// measures finite.
#include "rendering/CCTextureFontPageFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
    {
        return 0;
    }
    CCTextureFontPageFile page("fuzz");
    page.readGlyphFile(reinterpret_cast<const char *>(data), static_cast<int>(size));
    std::string text;
    for (int i = 0; i < 2048; ++i)
    {
        text += static_cast<char>(i % 128 == '\n' ? 'A' : i % 128);
    }
    text += "\n\xC2\xA3 two lines";
    const unsigned length = static_cast<unsigned>(text.size());
    if (!std::isfinite(page.getWidth(text.data(), length, 10.0f)) ||
        !std::isfinite(page.getHeight(text.data(), length, 10.0f)))
    {
        __builtin_trap();
    }
    return 0;
}
