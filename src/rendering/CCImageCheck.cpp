#include "rendering/CCImageCheck.h"

#include <cstdint>
#include <cstring>

namespace
{
uint32_t bigEndian32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

unsigned bigEndian16(const unsigned char *p)
{
    return (unsigned(p[0]) << 8) | unsigned(p[1]);
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bit depths PNG allows for each colour type.
bool validDepth(unsigned colourType, unsigned depth)
{
    switch (colourType)
    {
    case 0: // grey
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGBA
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

constexpr uint32_t maxChunkLength = 0x7fffffffu; // the format's own limit

// A chunk's stated length within the format's limit and within what is left of the file (past
// its own length, type and check), and its type four letters.
bool chunkFits(uint32_t chunkLength, const unsigned char *type, size_t room)
{
    return chunkLength <= maxChunkLength && chunkLength <= room && isLetter(type[0]) && isLetter(type[1]) &&
           isLetter(type[2]) && isLetter(type[3]);
}

// IHDR: a size, and for the colour type a depth the format allows, compression 0, filter 0,
// interlace none or Adam7.
bool readPNGHeader(const unsigned char *body, uint32_t chunkLength, CCImageCheck::Result &header, unsigned &colourType)
{
    const uint32_t width = chunkLength == 13 ? bigEndian32(body) : 0;
    const uint32_t height = chunkLength == 13 ? bigEndian32(body + 4) : 0;
    if (width == 0 || height == 0 || width > maxChunkLength || height > maxChunkLength)
    {
        return false;
    }
    colourType = body[9];
    if (!validDepth(colourType, body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1)
    {
        return false;
    }
    header.width = int(width);
    header.height = int(height);
    return true;
}

// A frame header: 8-bit samples, a size, and one to four components of three bytes each.
bool readJPEGFrame(const unsigned char *body, unsigned bodyLength, CCImageCheck::Result &header)
{
    if (bodyLength < 6)
    {
        return false;
    }
    const unsigned precision = body[0];
    const unsigned height = bigEndian16(body + 1);
    const unsigned width = bigEndian16(body + 3);
    const unsigned components = body[5];
    if (precision != 8 || height == 0 || width == 0 || components < 1 || components > 4 ||
        bodyLength != 6 + 3 * components)
    {
        return false;
    }
    header.width = int(width);
    header.height = int(height);
    return true;
}

// A scan names one to four of the frame's components.
bool validJPEGScan(const unsigned char *body, unsigned bodyLength)
{
    const unsigned components = bodyLength > 0 ? body[0] : 0;
    return components >= 1 && components <= 4 && bodyLength == 4 + 2 * components;
}
} // namespace

CCImageCheck::Result CCImageCheck::inspect(const unsigned char *data, size_t length)
{
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data)
    {
        return Result{};
    }
    if (length >= 8 && std::memcmp(data, pngSignature, 8) == 0)
    {
        return inspectPNG(data, length);
    }
    if (length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
    {
        return inspectJPEG(data, length);
    }
    return Result{};
}

// Chunks after the signature: IHDR first, with a size and a depth the format allows; every
// chunk inside what is left of the file (the decoder allocates a chunk's stated length before
// reading it, so a 45-byte file could otherwise have it reserve gigabytes); a palette before
// the image data of a palette image; image data in one run; and IEND last.
CCImageCheck::Result CCImageCheck::inspectPNG(const unsigned char *data, size_t length)
{
    Result header;
    size_t position = 8;
    bool sawPalette = false;
    bool sawData = false;
    bool dataEnded = false;
    unsigned colourType = 0;
    while (position + 12 <= length)
    {
        const uint32_t chunkLength = bigEndian32(data + position);
        const unsigned char *type = data + position + 4;
        if (!chunkFits(chunkLength, type, length - position - 12))
        {
            return Result{};
        }
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        if ((position == 8) != isHeader)
        {
            return Result{};
        }
        if (isHeader)
        {
            if (!readPNGHeader(type + 4, chunkLength, header, colourType))
            {
                return Result{};
            }
        }
        else if (std::memcmp(type, "PLTE", 4) == 0)
        {
            // At most 256 entries of three bytes, before the image data.
            if (sawData || sawPalette || chunkLength == 0 || chunkLength % 3 != 0 || chunkLength > 768)
            {
                return Result{};
            }
            sawPalette = true;
        }
        else if (std::memcmp(type, "IDAT", 4) == 0)
        {
            if (dataEnded || (colourType == 3 && !sawPalette))
            {
                return Result{};
            }
            sawData = true;
        }
        else if (std::memcmp(type, "IEND", 4) == 0)
        {
            if (!sawData || chunkLength != 0)
            {
                return Result{};
            }
            header.format = PNG;
            return header;
        }
        else if (sawData)
        {
            dataEnded = true;
        }
        position += 12 + size_t(chunkLength);
    }
    return Result{};
}

// Markers from the start of the image to the start of its scan: each segment inside the file,
// one 8-bit frame header of a kind the decoder reads (baseline, extended or progressive Huffman) with
// a size and one to four components, and a scan header after it. The scan's data is left to
// the decoder.
CCImageCheck::Result CCImageCheck::inspectJPEG(const unsigned char *data, size_t length)
{
    Result header;
    size_t position = 2;
    bool sawFrame = false;
    while (position < length)
    {
        if (data[position] != 0xff)
        {
            return Result{};
        }
        // Any number of fill bytes may come before a marker.
        while (position < length && data[position] == 0xff)
        {
            ++position;
        }
        if (position >= length)
        {
            return Result{};
        }
        const unsigned char marker = data[position++];
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            continue; // no segment follows
        }
        if (marker == 0x00 || marker == 0xd8 || marker == 0xd9)
        {
            return Result{}; // a stuffed zero, a second start or an end before any scan
        }
        if (position + 2 > length)
        {
            return Result{};
        }
        const unsigned segmentLength = bigEndian16(data + position);
        if (segmentLength < 2 || segmentLength > length - position)
        {
            return Result{};
        }
        const unsigned char *body = data + position + 2;
        const unsigned bodyLength = segmentLength - 2;
        const bool isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (isFrame)
        {
            if (sawFrame || marker > 0xc2 || !readJPEGFrame(body, bodyLength, header))
            {
                return Result{};
            }
            sawFrame = true;
        }
        else if (marker == 0xda)
        {
            if (!sawFrame || !validJPEGScan(body, bodyLength))
            {
                return Result{};
            }
            header.format = JPEG;
            return header;
        }
        position += segmentLength;
    }
    return Result{};
}
