// Font page reading, measuring and glyph layout (no GL needed: layoutText is what renderText draws).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/CCApplicationRoot.h"
#include "rendering/CCTextureFontPage.h"
#include "rendering/CCTextureFontPageFile.h"

namespace
{
// Stubs out binding and loading, so that the base class's own parsing, measuring and layout run
// with neither a texture nor a file.
class TestFontPage : public CCTextureFontPage
{
public:
    TestFontPage() : CCTextureFontPage("test") {}
    void bindTexturePage() override {}
    bool load(const char *, CCResourceType, bool) override { return false; }
};

// Every glyph one sixteenth of the image wide (1 font unit); 'l' is half as tall, '\x01' twice as wide.
std::string uniformData()
{
    std::string data;
    for (int i = 0; i < 256; ++i)
    {
        // The cells form a 16 by 16 grid in character order: 'a' is 97 = 6 * 16 + 1, so it lies in
        // column 1, row 6, with its left at 0.0625 and its top at 0.375.
        const float col = static_cast<float>(i % 16) / 16.0f;
        const float row = static_cast<float>(i / 16) / 16.0f;
        const float w = (i == 1) ? 0.125f : 0.0625f;
        const float h = (i == 'l') ? 0.03125f : 0.0625f;
        // std::to_string writes six decimals. Each value here is a multiple of 1/32, which needs
        // at most five, so nothing is lost on the way through the text.
        data += std::to_string(col) + "," + std::to_string(row) + "," + std::to_string(col + w) + "," +
                std::to_string(row + h) + "\n";
    }
    return data;
}

// One laid-out glyph. The pointer refers into the page's own glyph array, so a test can tell which
// glyph was drawn even where all have the same size; the page must outlive the quads.
struct Quad
{
    float left, top, right, bottom, u0;
    const CCTextureFontPage::Glyph *glyph;
};

std::vector<Quad> layout(const CCTextureFontPage &page, const std::string &text, float height, bool centred)
{
    std::vector<Quad> quads;
    // Layout starts at (0, 0). The callback captures nothing and gets the vector through the
    // context pointer, so quads arrive in drawing order.
    page.layoutText(
        text.data(), static_cast<unsigned>(text.size()), 0.0f, 0.0f, height, centred,
        [](void *context, const CCTextureFontPage::Glyph &glyph, float l, float t, float r, float b) {
            static_cast<std::vector<Quad> *>(context)->push_back({l, t, r, b, glyph.left, &glyph});
        },
        &quads);
    return quads;
}

class FontPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string data = uniformData();
        // A fatal failure here keeps the test body from running on a half-filled page.
        ASSERT_EQ(page.readGlyphData(data.data(), static_cast<int>(data.size())), 256);
    }
    TestFontPage page;
};
} // namespace

TEST_F(FontPageTest, ReadsCellsAndDerivesSizes)
{
    const CCTextureFontPage::Glyph &a = page.glyphs[static_cast<unsigned char>('a')];
    EXPECT_FLOAT_EQ(a.left, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(a.top, 6.0f / 16.0f);
    // Sizes are in font units, sixteenths of the image: a cell 0.0625 wide gives 0.0625 * 16 = 1,
    // glyph 1 with 0.125 gives 2, and 'l' with a height of 0.03125 gives 0.5.
    EXPECT_FLOAT_EQ(a.width, 1.0f);
    EXPECT_FLOAT_EQ(a.height, 1.0f);
    EXPECT_FLOAT_EQ(page.glyphs[1].width, 2.0f);
    EXPECT_FLOAT_EQ(page.glyphs[static_cast<unsigned char>('l')].height, 0.5f);
}

// Malformed files must leave the page usable: unreadable lines give empty glyphs, never garbage.
TEST(FontPageData, MalformedLinesLeaveEmptyGlyphs)
{
    struct Case
    {
        const char *name;
        std::string data;
        // Lines accepted, which is not the same as glyphs with a size: a line of four unreadable
        // fields counts but leaves a width of 0.
        int glyphsRead;
        int glyph;   // glyph to check
        float width; // its expected width
    };
    // Twenty lines more than there are glyphs: the surplus must be neither stored nor counted.
    const std::string tooMany = [] {
        std::string s;
        for (int i = 0; i < CCTextureFontPage::GlyphCount + 20; ++i)
        {
            s += "0,0,0.0625,0.0625\n";
        }
        return s;
    }();
    // A line's position picks its glyph even when the line is rejected: after a line of three
    // numbers the next one fills glyph 1, and the count is 1. A fifth and sixth number replace the
    // sizes derived from the corners: "0,0,0.5,0.5,0.5,2" would give a width of 0.5 * 16 = 8, but
    // the fifth number makes it 0.5. A negative or overflowing size rejects the whole line.
    const Case cases[] = {
        {"windows line ends and blanks", "0, 0 ,0.0625 , 0.0625\r\n0,0,0.125,0.0625\r\n", 2, 1, 2.0f},
        {"fewer than four numbers", "0,0,0.0625\n0,0,0.0625,0.0625\n", 1, 0, 0.0f},
        {"empty line in the middle", "0,0,0.0625,0.0625\n\n0,0,0.0625,0.0625", 2, 1, 0.0f},
        {"text instead of numbers", "a,b,c,d\n", 1, 0, 0.0f},
        {"infinite and undefined values", "0,0,inf,0.0625\nnan,0,1,1\n0,0,1e39,1\n", 0, 0, 0.0f},
        {"zero byte inside", std::string("0,0,0.0625,0.0625\n0,0,0.0") + std::string(1, '\0') + "625,0.0625\n", 1, 0,
         1.0f},
        {"empty file", "", 0, 0, 0.0f},
        {"only separators", ",,,,\n\n\n,", 1, 0, 0.0f},
        {"more lines than glyphs", tooMany, CCTextureFontPage::GlyphCount, CCTextureFontPage::GlyphCount - 1, 1.0f},
        {"sizes given after the corners", "0,0,0.03125,0.0625,1,1\n0,0,0.5,0.5,0.5,2\n", 2, 1, 0.5f},
        {"a size out of range", "0,0,0.0625,0.0625,-1,1\n0,0,0.0625,0.0625,1e39,1\n", 0, 1, 0.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFontPage page;
        page.glyphs[c.glyph].width = 99.0f; // must be overwritten by the read
        EXPECT_EQ(page.readGlyphData(c.data.data(), static_cast<int>(c.data.size())), c.glyphsRead);
        EXPECT_FLOAT_EQ(page.glyphs[c.glyph].width, c.width);
    }
    TestFontPage page;
    // Null data reads nothing, whatever length comes with it.
    EXPECT_EQ(page.readGlyphData(nullptr, 10), 0);
}

TEST_F(FontPageTest, MeasuresFirstLineWidthAndAllLineHeights)
{
    // A letter one font unit wide measures 1 * 10 at height 10, so two make 20. Only the first
    // line counts: the longer "cdef" changes nothing, and a text that starts with a line end
    // measures 0.
    EXPECT_FLOAT_EQ(page.getWidth("ab", 2, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(page.getWidth("ab\ncdef", 7, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(page.getWidth("\nab", 3, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(page.getWidth("", 0, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(page.getHeight("ab\ncdef", 7, 10.0f), 20.0f);
    // A line is as tall as its own glyphs, not as the nominal height: two lines of the half-tall
    // 'l' give 5 + 5. An empty line adds nothing, so "ab\n\ncd" is still 20 high.
    EXPECT_FLOAT_EQ(page.getHeight("l\nl", 3, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(page.getHeight("ab\n\ncd", 6, 10.0f), 20.0f);
    // The length limits what is measured, not the terminating zero.
    EXPECT_FLOAT_EQ(page.getWidth("abcd", 2, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(page.getCharacterWidth('\n', 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(page.getCharacterWidth(1, 10.0f), 20.0f);
}

TEST_F(FontPageTest, CentredTwoLettersSpanAroundZero)
{
    // The line is 20 wide, so centring on x = 0 starts it at -10, and the second letter begins
    // where the first ends.
    const std::vector<Quad> quads = layout(page, "ab", 10.0f, true);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].left, -10.0f);
    EXPECT_FLOAT_EQ(quads[0].right, 0.0f);
    EXPECT_FLOAT_EQ(quads[1].right, 10.0f);
    // One line of height 10 is centred on y: it hangs from +5 down to -5.
    EXPECT_FLOAT_EQ(quads[0].top, 5.0f);
    EXPECT_FLOAT_EQ(quads[0].bottom, -5.0f);

    // Without centring the line starts at x itself.
    const std::vector<Quad> left = layout(page, "ab", 10.0f, false);
    EXPECT_FLOAT_EQ(left[0].left, 0.0f);
    EXPECT_FLOAT_EQ(left[1].right, 20.0f);
}

TEST_F(FontPageTest, LinesStackDownwardsEachCentred)
{
    const std::vector<Quad> quads = layout(page, "a\nbc", 10.0f, true);
    ASSERT_EQ(quads.size(), 3u);
    // Total height 20: the first line's top is at +10, the second starts 10 lower.
    EXPECT_FLOAT_EQ(quads[0].top, 10.0f);
    // Each line is centred by its own width: "a" is 10 wide and spans -5 to 5, "bc" is 20 wide and
    // spans -10 to 10. The line end itself produces no quad.
    EXPECT_FLOAT_EQ(quads[0].left, -5.0f);
    EXPECT_FLOAT_EQ(quads[0].right, 5.0f);
    EXPECT_FLOAT_EQ(quads[1].top, 0.0f);
    EXPECT_FLOAT_EQ(quads[1].left, -10.0f);
    EXPECT_FLOAT_EQ(quads[2].right, 10.0f);
    EXPECT_FLOAT_EQ(quads[2].bottom, -10.0f);
}

// Texts are UTF-8: each character draws its own glyph, and a character without one (past the
// page's glyphs, here past 255) or a byte that is not UTF-8 draws the stand-in, glyph 0: never
// nothing.
TEST_F(FontPageTest, DecodesUTF8AndDrawsTheStandInForWhatHasNoGlyph)
{
    struct Case
    {
        const char *name;
        const char *text;
        std::vector<int> glyphs;
    };
    const Case cases[] = {
        {"two-byte letter", "Zo\xC3\xAB", {'Z', 'o', 0xEB}},
        {"pound sign", "\xC2\xA3", {0xA3}},
        {"letter the page has not got", "\xC5\x81x", {0, 'x'}},
        {"three-byte CJK", "\xE6\x9D\x8E", {0}},
        {"four-byte emoji", "\xF0\x9F\x98\x80!", {0, '!'}},
        {"stray bytes", "\xFF\xA3", {0, 0}},
        {"sequence cut by the end", "a\xC3", {'a', 0}},
        {"sequence cut by a letter", "\xE6\x9D(", {0, 0, '('}},
        {"overlong form", "\xC0\xAF", {0, 0}},
        {"surrogate", "\xED\xA0\x80", {0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Quad> quads = layout(page, c.text, 10.0f, false);
        ASSERT_EQ(quads.size(), c.glyphs.size());
        for (size_t i = 0; i < quads.size(); ++i)
        {
            // Compared by address, since nearly all the glyphs have equal sizes and a wrong one
            // would pass unnoticed.
            EXPECT_EQ(quads[i].glyph, &page.glyphs[c.glyphs[i]]) << "character " << i;
            EXPECT_FLOAT_EQ(quads[i].left, 10.0f * static_cast<float>(i));
        }
        // Measuring has to decode exactly as layout does: it counts characters, not bytes.
        EXPECT_FLOAT_EQ(page.getWidth(c.text, static_cast<unsigned>(std::strlen(c.text)), 10.0f),
                        10.0f * static_cast<float>(c.glyphs.size()));
    }
}

TEST_F(FontPageTest, FitsTheFirstLineToAWidthWithAnEllipsis)
{
    struct Case
    {
        const char *text;
        float maxWidth;
        const char *fitted;
    };
    // Each character is 10 wide and "..." takes 30. The twelve characters of the first text fill
    // 120 exactly and stay whole; at 100 there is room for 70, seven characters, before the dots.
    // At 35 only 5 is left, so the dots stand alone. Dropping a second line adds no dots.
    const Case cases[] = {
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", 120.0f, "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"},
        // Cut after whole characters, never inside one: seven of them and "...".
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", 100.0f, "Zo\xC3\xAB \xC3\x85ng..."},
        {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99\xE6\x9D\x8E", 35.0f, "..."},
        {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99\xE6\x9D\x8E", 40.0f, "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99\xE6\x9D\x8E"},
        {"first\nsecond line", 50.0f, "first"},
        {"abc", 5.0f, "..."},
        {"", 5.0f, ""},
    };
    for (const Case &c : cases)
    {
        CCText out;
        page.fitToWidth(c.text, 10.0f, c.maxWidth, out);
        EXPECT_STREQ(out.cString(), c.fitted) << c.text << " in " << c.maxWidth;
        // The dots are not shortened when even they do not fit: "abc" in 5 becomes "...", 30 wide,
        // hence the larger bound.
        EXPECT_LE(page.getWidth(out.buffer, static_cast<unsigned>(out.length), 10.0f), std::max(c.maxWidth, 30.0f));
    }
}

TEST_F(FontPageTest, LinesBeyondTheLimitAreDropped)
{
    // A hundred lines, more than the layout accepts. Centring must count only the lines drawn,
    // otherwise the block would sit off centre.
    std::string text;
    for (int i = 0; i < 100; ++i)
    {
        text += "a\n";
    }
    const std::vector<Quad> quads = layout(page, text, 1.0f, true);
    ASSERT_EQ(quads.size(), static_cast<size_t>(CCTextureFontPage::MaxLines));
    // The 64 drawn lines are centred as a block.
    EXPECT_FLOAT_EQ(quads.front().top, 32.0f);
    EXPECT_FLOAT_EQ(quads.back().bottom, -32.0f);
    // A very long line is laid out in full.
    EXPECT_EQ(layout(page, std::string(5000, 'a'), 1.0f, true).size(), 5000u);
}

// The ".data" file is read from the packaged resources; a missing or binary file leaves an
// empty page rather than failing later.
TEST(FontPageFile, ReadsTheDataFileAndSurvivesBadOnes)
{
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/korvelin_font_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    ASSERT_EQ(mkdir((root + "fonts").c_str(), 0700), 0);
    setApplicationRootPath(root.c_str());
    // A failed assertion leaves only this lambda, not the test; the test still notices when the
    // load below fails.
    auto write = [&root](const char *name, const std::string &contents) {
        FILE *file = std::fopen((root + "fonts/" + name + ".data").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    };
    write("good", "0,0,0.0625,0.0625\n0,0,0.125,0.0625\n");
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
    {
        // The multiplier is odd, so each run of 256 bytes holds every byte value once, zero bytes,
        // commas and line ends included.
        binary[i] = static_cast<char>((i * 7919) & 0xFF);
    }
    write("binary", binary);

    CCTextureFontPageFile good("good");
    // The name goes in without its ".data" ending. There is no image beside the file, and loading
    // succeeds on the glyph data alone.
    EXPECT_TRUE(good.load("fonts/good", ResourcePackage, true));
    EXPECT_FLOAT_EQ(good.glyphs[1].width, 2.0f);

    CCTextureFontPageFile garbage("binary");
    // Unreadable contents do not make the load fail; only a file that cannot be read does, as
    // below.
    EXPECT_TRUE(garbage.load("fonts/binary", ResourcePackage, true));
    // Whatever the bytes were, every glyph is finite, so measuring stays finite.
    for (const CCTextureFontPage::Glyph &glyph : garbage.glyphs)
    {
        ASSERT_TRUE(std::isfinite(glyph.width) && std::isfinite(glyph.height));
    }

    CCTextureFontPageFile missing("missing");
    // A stale width shows that a failed load also clears the glyphs instead of leaving the old
    // ones.
    missing.glyphs[0].width = 5.0f;
    EXPECT_FALSE(missing.load("fonts/missing", ResourcePackage, true));
    EXPECT_FLOAT_EQ(missing.glyphs[0].width, 0.0f);
    EXPECT_FLOAT_EQ(missing.getWidth("abc", 3, 10.0f), 0.0f);

    // The root path is shared by the whole process, so it is cleared before the directory goes.
    // rmdir() removes only empty directories, hence files first, then "fonts", then the root.
    setApplicationRootPath(nullptr);
    std::remove((root + "fonts/good.data").c_str());
    std::remove((root + "fonts/binary.data").c_str());
    rmdir((root + "fonts").c_str());
    rmdir(root.c_str());
}

// A glyph cell is texture coordinates from 0 to 1. A cell beyond them is dropped even when its
// scaled size is still a finite float, since a line of such glyphs measures infinite.
TEST(FontPageFile, GlyphCellsOutsideTheImageAreDropped)
{
    char pattern[] = "/tmp/korvelin_font_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    setApplicationRootPath(root.c_str());
    const std::string path = root + "cells.data";
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Line by line: a right edge of 1e37 is dropped although 1e37 * 16 is still finite; 0.0625 *
    // 16 gives 1; a negative left edge, a nan and a line of three numbers leave 0; the whole image
    // gives 16, even without a line end after it.
    const std::string contents = "0,0,1e37,1\n0.5,0.5,0.5625,0.5625\r\n-0.5,0,0,0\n0,0,1,nan\n0,0,0.25\n0,0,1,1";
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);

    CCTextureFontPageFile page("cells");
    EXPECT_TRUE(page.load("cells", ResourcePackage, true));
    const float widths[] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 16.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(page.glyphs[i].width, widths[i]) << "line " << i;
    }
    // Zero bytes draw glyph 0, the dropped cell. Kept at 1.6e38, three of them would already
    // overflow a float.
    const std::string longLine(2048, '\0');
    EXPECT_TRUE(std::isfinite(page.getWidth(longLine.data(), static_cast<unsigned>(longLine.size()), 1.0f)));

    setApplicationRootPath(nullptr);
    std::remove(path.c_str());
    rmdir(root.c_str());
}
