// Picture files from the model server and the backend: our own structure check on every input,
// whatever its size, and the decoding behind it for inputs small enough to decode quickly.
// Whatever the check accepts names a size that the file's header holds; whatever decodes is an
// image of the formats the uploader handles, of exactly the size the check read.
#include "rendering/CCImageCheck.h"
#include "rendering/CCTexturePNG.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace
{
uint32_t bigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void checkResult(const uint8_t *data, size_t size, const CCImageCheck::Result &result)
{
    switch (result.format)
    {
    case CCImageCheck::None:
        return;
    case CCImageCheck::PNG:
        // The header is the first chunk: its width and height, as stored.
        if (size < 33 || result.width < 1 || result.height < 1 || bigEndian32(data + 16) != uint32_t(result.width) ||
            bigEndian32(data + 20) != uint32_t(result.height))
        {
            __builtin_trap();
        }
        return;
    case CCImageCheck::JPEG:
        if (result.width < 1 || result.height < 1 || result.width > 0xffff || result.height > 0xffff)
        {
            __builtin_trap();
        }
        return;
    }
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CCImageCheck::Result result = CCImageCheck::inspect(data, size);
    checkResult(data, size, result);
    // Decoding runs in the image library, which is not instrumented: past a megabyte it would
    // only slow the search.
    if (size > (1u << 20) || result.format == CCImageCheck::None)
    {
        return 0;
    }
    QImage image;
    if (CCTexturePNG::decode(reinterpret_cast<const char *>(data), static_cast<int>(size), image))
    {
        const int depth = image.depth();
        if (image.isNull() || image.width() != result.width || image.height() != result.height ||
            image.width() > CCTexturePNG::maxSide || image.height() > CCTexturePNG::maxSide ||
            (depth != 8 && depth != 24 && depth != 32) || image.format() == QImage::Format_Indexed8)
        {
            __builtin_trap();
        }
    }
    return 0;
}
