#pragma once

#include <cstddef>

// Our own reading of a picture file's structure, done before any decoder sees the bytes:
// textures and profile pictures arrive over plain HTTP, and the decoders trust what a header
// says (a chunk's length, an image's size) enough to allocate it. A file passes only when its
// structure fits inside its length and its header names a size; the pixels are left to the
// decoder.
class CCImageCheck
{
public:
    enum Format
    {
        None,
        PNG,
        JPEG,
    };
    struct Result
    {
        Format format = None;
        int width = 0;
        int height = 0;
    };

    // None for anything that is not a whole, well-formed PNG or baseline/progressive JPEG.
    static Result inspect(const unsigned char *data, size_t length);

private:
    static Result inspectPNG(const unsigned char *data, size_t length);
    static Result inspectJPEG(const unsigned char *data, size_t length);
};
