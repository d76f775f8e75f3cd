/*
 * Builds PNG and JPEG byte strings in memory and expects CCImageCheck::inspect to name their
 * format and size from structure alone. Helpers assemble single chunks and segments, shared
 * constants hold the recurring pieces, and a table joins them into whole, reordered, cut or
 * contradictory files. One loop runs each row and compares the results. No accepted row holds
 * picture data a decoder could read, so acceptance must not depend on decoding.
 */
#include "rendering/CCImageCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Most significant byte first, as PNG stores its integers: 640 (0x280) becomes 00 00 02 80.
std::string be32(unsigned v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A negative statedLength means the body's real size; other values let the length field lie. The
// parameter is long long so that 0xffffffffu arrives as 4294967295 rather than as -1. The four
// zero bytes stand where the CRC goes, so the accepted rows also require that a wrong CRC is
// tolerated.
std::string chunk(const char *type, const std::string &body, long long statedLength = -1)
{
    return be32(statedLength < 0 ? unsigned(body.size()) : unsigned(statedLength)) + type + body + std::string(4, '\0');
}

// The body comes to 13 bytes: two 4-byte sizes, then five single bytes, the last being interlace.
std::string header(unsigned width, unsigned height, char depth = 8, char colourType = 6, char interlace = 0)
{
    return chunk("IHDR", be32(width) + be32(height) + depth + colourType + '\0' + '\0' + interlace);
}

const std::string signature("\x89PNG\r\n\x1a\n", 8);
// Six bytes make two RGB entries; a palette's length must be a multiple of three.
const std::string palette = chunk("PLTE", std::string(6, '\x10'));
const std::string pixels = chunk("IDAT", "data");
const std::string end = chunk("IEND", "");

std::string segment(unsigned char marker, const std::string &body)
{
    // A JPEG segment's length counts its own two bytes but not the marker: the 14-byte body of
    // app0 states 16.
    const unsigned length = unsigned(body.size()) + 2;
    return std::string{char(0xff), char(marker), char(length >> 8), char(length)} + body;
}

std::string frame(unsigned width, unsigned height, unsigned char marker = 0xc0, char precision = 8, int components = 3)
{
    // Height comes before width here, the reverse of the PNG header.
    std::string body{precision, char(height >> 8), char(height), char(width >> 8), char(width), char(components)};
    for (int i = 0; i < components; ++i)
    {
        // Three bytes per component, so the default frame has a body of 6 + 3 * 3 = 15 bytes.
        body += std::string{char(i + 1), '\x11', '\0'};
    }
    return segment(marker, body);
}

const std::string start("\xff\xd8", 2);
// The explicit length keeps the zero bytes, which would otherwise end the string early.
const std::string app0 = segment(0xe0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
const std::string scan = segment(0xda, std::string("\3\1\0\2\x11\3\x11\0\x3f\0", 10)) + "entropy coded\xff\xd9";

TEST(CCImageCheck, ReadsTheStructureBeforeAnyDecoder)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        CCImageCheck::Format format;
        int width;
        int height;
    };
    // Rejected rows carry 0, 0 as placeholders. The row cut at 30 bytes keeps start (2), app0 (18)
    // and ten bytes of the frame, ending just after its component count.
    const Case cases[] = {
        {"png", signature + header(640, 480) + pixels + pixels + end, CCImageCheck::PNG, 640, 480},
        {"png with a palette", signature + header(3, 2, 8, 3) + palette + pixels + end, CCImageCheck::PNG, 3, 2},
        {"png with text after the data", signature + header(1, 1) + pixels + chunk("tEXt", "a") + end,
         CCImageCheck::PNG, 1, 1},
        {"png, header not first", signature + pixels + header(1, 1) + end, CCImageCheck::None, 0, 0},
        {"png, no image data", signature + header(1, 1) + end, CCImageCheck::None, 0, 0},
        {"png, no end", signature + header(1, 1) + pixels, CCImageCheck::None, 0, 0},
        {"png, chunk past the file", signature + header(1, 1) + chunk("IDAT", "data", 1u << 30) + end,
         CCImageCheck::None, 0, 0},
        {"png, chunk longer than the format allows", signature + header(1, 1) + chunk("IDAT", "", 0xffffffffu) + end,
         CCImageCheck::None, 0, 0},
        {"png, zero width", signature + header(0, 5) + pixels + end, CCImageCheck::None, 0, 0},
        {"png, width past 2^31", signature + header(0x80000000u, 5) + pixels + end, CCImageCheck::None, 0, 0},
        {"png, depth 16 palette", signature + header(1, 1, 16, 3) + palette + pixels + end, CCImageCheck::None, 0, 0},
        {"png, unknown interlace", signature + header(1, 1, 8, 6, 2) + pixels + end, CCImageCheck::None, 0, 0},
        {"png, palette image without a palette", signature + header(1, 1, 8, 3) + pixels + end, CCImageCheck::None, 0,
         0},
        {"png, split image data", signature + header(1, 1) + pixels + chunk("tEXt", "a") + pixels + end,
         CCImageCheck::None, 0, 0},
        {"png, chunk type not letters", signature + header(1, 1) + chunk("ID\x01T", "x") + pixels + end,
         CCImageCheck::None, 0, 0},
        {"jpeg", start + app0 + frame(320, 200) + scan, CCImageCheck::JPEG, 320, 200},
        {"progressive grey jpeg with fill bytes",
         start + "\xff" + frame(7, 9, 0xc2, 8, 1) + segment(0xda, std::string("\1\1\0\0\x3f\0", 6)), CCImageCheck::JPEG,
         7, 9},
        {"jpeg without a frame", start + app0 + scan, CCImageCheck::None, 0, 0},
        {"jpeg with two frames", start + frame(1, 1) + frame(1, 1) + scan, CCImageCheck::None, 0, 0},
        {"arithmetic-coded jpeg", start + frame(1, 1, 0xc9) + scan, CCImageCheck::None, 0, 0},
        {"12-bit jpeg", start + frame(1, 1, 0xc0, 12) + scan, CCImageCheck::None, 0, 0},
        {"jpeg, zero height", start + frame(5, 0) + scan, CCImageCheck::None, 0, 0},
        {"jpeg, segment past the file", start + app0.substr(0, 2) + "\x7f\xff" + app0.substr(4) + frame(1, 1) + scan,
         CCImageCheck::None, 0, 0},
        {"jpeg, frame length not its components",
         start + segment(0xc0, std::string("\x08\0\1\0\1\3\1\x11\0", 9)) + scan, CCImageCheck::None, 0, 0},
        {"jpeg ending before its scan", start + app0 + frame(1, 1) + "\xff\xd9", CCImageCheck::None, 0, 0},
        {"jpeg, cut in its frame", (start + app0 + frame(1, 1)).substr(0, 30), CCImageCheck::None, 0, 0},
        {"empty", "", CCImageCheck::None, 0, 0},
        {"bmp", "BM\x36\0\0\0", CCImageCheck::None, 0, 0},
    };
    for (const Case &c : cases)
    {
        const CCImageCheck::Result result = CCImageCheck::inspect(
            reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(result.format, c.format) << c.name;
        // Width and height are compared only for accepted images; a rejected row promises nothing
        // about them.
        if (c.format != CCImageCheck::None)
        {
            EXPECT_EQ(result.width, c.width) << c.name;
            EXPECT_EQ(result.height, c.height) << c.name;
        }
    }
}
} // namespace
