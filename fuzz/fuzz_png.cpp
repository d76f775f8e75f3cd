// Texture files from the model server, through the texture loader's decoding: whatever is
// accepted is an image of the formats the uploader handles, within the size limit.
#include "rendering/CCTexturePNG.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
    {
        return 0;
    }
    QImage image;
    if (CCTexturePNG::decode(reinterpret_cast<const char *>(data), static_cast<int>(size), image))
    {
        const int depth = image.depth();
        if (image.isNull() || image.width() > CCTexturePNG::maxSide || image.height() > CCTexturePNG::maxSide ||
            (depth != 8 && depth != 24 && depth != 32) || image.format() == QImage::Format_Indexed8)
        {
            __builtin_trap();
        }
    }
    return 0;
}
