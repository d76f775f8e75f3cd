/*
 * Reads a font page's glyph table, decodes UTF-8, and measures, shortens, lays out and draws text
 * from it. Measuring and layout both go through decodeCharacter and glyphFor, so a character takes
 * the same room in each. layoutText passes every placed quad to a visitor: batchGlyph stores it in
 * the one static batch that flushBatch draws, while drawGlyph draws it at once. The render methods
 * choose the visitor by glyphDrawing, and must set the batch's z and empty it before layout
 * starts.
 */
#include "rendering/CCTextureFontPage.h"

#include <cmath>
#include <cstdlib>

#include "engine/CCTypedList.h"
#include "engine/CCVector3.h"
#include "rendering/CCDrawing.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"

namespace
{
constexpr unsigned LineBreak = '\n';
constexpr const char *Ellipsis = "...";

struct LineMetrics
{
    float width;
    float height;
};

// Each line's width and tallest glyph; the number of lines (at most MaxLines).
int measureLines(const CCTextureFontPage &page, const char *text, unsigned length, float height,
                 LineMetrics (&lines)[CCTextureFontPage::MaxLines])
{
    // Counting starts at one, so even an empty text has a line and layoutText can read lines[0]
    // without a test. "ab\n" gives two lines, the second with no width or height.
    int lineCount = 1;
    lines[0] = {0.0f, 0.0f};
    for (unsigned i = 0; i < length;)
    {
        const unsigned character = CCTextureFontPage::decodeCharacter(text, length, i);
        if (character == LineBreak)
        {
            // The 64th line ends the measuring at its break. layoutText stops at the same break,
            // which keeps its line index inside the array.
            if (lineCount == CCTextureFontPage::MaxLines)
            {
                break;
            }
            lines[lineCount++] = {0.0f, 0.0f};
            continue;
        }
        const CCTextureFontPage::Glyph *glyph = page.glyphFor(character);
        if (!glyph)
        {
            continue;
        }
        LineMetrics &line = lines[lineCount - 1];
        line.width += glyph->width * height;
        if (glyph->height * height > line.height)
        {
            line.height = glyph->height * height;
        }
    }
    return lineCount;
}
} // namespace

CCTextureFontPage::CCTextureFontPage(const char *name) : name(name)
{
}

CCTextureFontPage::~CCTextureFontPage() = default;

int CCTextureFontPage::readGlyphData(const char *data, int length)
{
    // Clearing comes first because the lines skipped below rely on it: their glyphs keep width 0,
    // which glyphFor takes as having no glyph.
    for (Glyph &glyph : glyphs)
    {
        glyph = Glyph();
    }
    if (!data || length <= 0)
    {
        return 0;
    }

    CCText text;
    text.setBytes(data, length);
    CCTypedList<char> lines = text.split("\n");
    int read = 0;
    for (int i = 0; i < lines.count() && i < GlyphCount; ++i)
    {
        CCText line(lines.get(i));
        CCTypedList<char> pieces = line.split(",");
        if (pieces.count() < 4)
        {
            continue;
        }
        // Five pieces are not enough for a size: both numbers must be there, otherwise the size
        // comes from the cell.
        const bool sized = pieces.count() >= 6;
        const float width = sized ? static_cast<float>(std::atof(pieces.get(4))) : 0.0f;
        const float tall = sized ? static_cast<float>(std::atof(pieces.get(5))) : 0.0f;
        if (!std::isfinite(width) || !std::isfinite(tall) || width < 0.0f || tall < 0.0f)
        {
            continue;
        }
        const float left = static_cast<float>(std::atof(pieces.get(0)));
        const float top = static_cast<float>(std::atof(pieces.get(1)));
        const float right = static_cast<float>(std::atof(pieces.get(2)));
        const float bottom = static_cast<float>(std::atof(pieces.get(3)));
        // A glyph with an infinite or undefined corner would poison every width it is part of.
        if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom) ||
            !std::isfinite((right - left) * 16.0f) || !std::isfinite((bottom - top) * 16.0f))
        {
            continue;
        }
        // The slot follows the line index, not the number read so far, so a skipped line leaves a
        // gap and later glyphs keep their code points.
        Glyph &glyph = glyphs[i];
        glyph.left = left;
        glyph.top = top;
        glyph.right = right;
        glyph.bottom = bottom;
        // A cell from 0.25 to 0.3125 without a size is 0.0625 * 16 = 1 unit wide. If right lies
        // before left the width is negative, and glyphFor treats the glyph as absent.
        glyph.width = sized ? width : (right - left) * 16.0f;
        glyph.height = sized ? tall : (bottom - top) * 16.0f;
        ++read;
    }
    return read;
}

// The caller must ensure i < length. The lead byte is consumed before anything is checked, so i
// moves on even for malformed input and the loops over a text come to an end.
unsigned CCTextureFontPage::decodeCharacter(const char *text, unsigned length, unsigned &i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
    {
        return lead;
    }
    // Lead bytes: 110xxxxx, 1110xxxx, 11110xxx; the smallest code point each may carry keeps
    // overlong forms out.
    int more = 0;
    unsigned character = 0;
    unsigned smallest = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        more = 1;
        character = lead & 0x1F;
        smallest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        more = 2;
        character = lead & 0x0F;
        smallest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        more = 3;
        character = lead & 0x07;
        smallest = 0x10000;
    }
    else
    {
        return NotACharacter;
    }
    // A separate index walks the continuation bytes; i follows only once the whole sequence has
    // been accepted.
    unsigned at = i;
    for (int k = 0; k < more; ++k, ++at)
    {
        // Past the end a zero stands in for the byte. It is no continuation byte, so a sequence
        // cut off by the end fails without reading outside the text.
        const unsigned char next = at < length ? static_cast<unsigned char>(text[at]) : 0;
        if ((next & 0xC0) != 0x80)
        {
            return NotACharacter; // cut short: the bytes after the lead are read on their own
        }
        // Each continuation byte adds six bits. For E2 82 AC the lead leaves 0x2, the next byte
        // makes 0x82 and the last makes 0x20AC.
        character = (character << 6) | (next & 0x3F);
    }
    // C1 81 would decode to 0x41, below the 0x80 a two-byte form must reach, so it is turned down
    // here.
    if (character < smallest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    {
        return NotACharacter;
    }
    i = at;
    return character;
}

const CCTextureFontPage::Glyph *CCTextureFontPage::glyphFor(unsigned character) const
{
    if (character < 0x20)
    {
        return character == LineBreak || glyphs[character].width <= 0.0f ? nullptr : &glyphs[character];
    }
    if (character < GlyphCount && glyphs[character].width > 0.0f)
    {
        return &glyphs[character];
    }
    return &glyphs[StandIn];
}

float CCTextureFontPage::getCharacterWidth(unsigned character, float height) const
{
    const Glyph *glyph = glyphFor(character);
    return glyph ? height * glyph->width : 0.0f;
}

float CCTextureFontPage::getWidth(const char *text, unsigned length, float height) const
{
    float width = 0.0f;
    if (!text)
    {
        return width;
    }
    // Testing the raw byte for a line break is enough, since i stands at the start of a character
    // and no byte of a longer UTF-8 sequence equals '\n'.
    for (unsigned i = 0; i < length && text[i] != '\n';)
    {
        width += getCharacterWidth(decodeCharacter(text, length, i), height);
    }
    return width;
}

float CCTextureFontPage::getHeight(const char *text, unsigned length, float height) const
{
    float total = 0.0f;
    float lineHeight = 0.0f;
    if (!text)
    {
        return total;
    }
    for (unsigned i = 0; i < length;)
    {
        const unsigned character = decodeCharacter(text, length, i);
        if (character == LineBreak)
        {
            total += lineHeight;
            lineHeight = 0.0f;
            continue;
        }
        const Glyph *glyph = glyphFor(character);
        if (glyph && glyph->height * height > lineHeight)
        {
            lineHeight = glyph->height * height;
        }
    }
    // The last line has no break after it to add its height, so it is added here; after a trailing
    // break it is zero.
    return total + lineHeight;
}

void CCTextureFontPage::fitToWidth(const char *text, float height, float maxWidth, CCText &out) const
{
    out.set("");
    if (!text)
    {
        return;
    }
    unsigned length = 0;
    while (text[length] && text[length] != '\n')
    {
        ++length;
    }
    if (getWidth(text, length, height) <= maxWidth)
    {
        out.setBytes(text, static_cast<int>(length));
        return;
    }
    // With maxWidth 10 and dots 3 wide, room is 7: characters 2 wide reach 2, 4 and 6, the fourth
    // would make 8, so three are kept. When the dots alone are wider than maxWidth, room is
    // negative and only the dots remain.
    const float room = maxWidth - getWidth(Ellipsis, 3, height);
    float width = 0.0f;
    unsigned kept = 0;
    for (unsigned i = 0; i < length;)
    {
        width += getCharacterWidth(decodeCharacter(text, length, i), height);
        if (width > room)
        {
            break;
        }
        // Moved only after a whole character has fitted, so the cut never falls inside a UTF-8
        // sequence.
        kept = i;
    }
    out.setBytes(text, static_cast<int>(kept));
    out.append(Ellipsis);
}

void CCTextureFontPage::layoutText(const char *text, unsigned length, float x, float y, float height, bool centred,
                                   GlyphVisitor visit, void *context) const
{
    if (!text || !visit)
    {
        return;
    }

    // Measure every line first: the block is centred on y, and centred lines on x.
    LineMetrics lines[CCTextureFontPage::MaxLines];
    const int lineCount = measureLines(*this, text, length, height, lines);
    float totalHeight = 0.0f;
    for (int i = 0; i < lineCount; ++i)
    {
        totalHeight += lines[i].height;
    }

    int line = 0;
    // Two lines of height 2 around y = 10 total 4, so the first runs from 12 down to 10 and the
    // second from 10 to 8.
    float lineTop = y + totalHeight * 0.5f;
    float penX = centred ? x - lines[0].width * 0.5f : x;
    for (unsigned i = 0; i < length;)
    {
        const unsigned character = decodeCharacter(text, length, i);
        if (character == LineBreak)
        {
            if (line + 1 == lineCount)
            {
                break;
            }
            // The step down is the finished line's own tallest glyph. An empty line has height 0,
            // so a doubled break leaves no gap.
            lineTop -= lines[line].height;
            ++line;
            penX = centred ? x - lines[line].width * 0.5f : x;
            continue;
        }
        const Glyph *glyph = glyphFor(character);
        if (!glyph)
        {
            continue;
        }
        const float glyphWidth = glyph->width * height;
        const float glyphHeight = glyph->height * height;
        // Glyphs hang from the top of the line: in a line of mixed heights the tops align, not the
        // bottoms.
        visit(context, *glyph, penX, lineTop, penX + glyphWidth, lineTop - glyphHeight);
        penX += glyphWidth;
    }
}

namespace
{
// Glyph quads are gathered here and drawn together: one draw call per text instead of one per
// glyph, which is what text-heavy screens spend their frame on under a software rasteriser.
// Fixed storage, so drawing allocates nothing; a longer text is drawn in several batches.
constexpr int BatchGlyphs = 512;
constexpr int VerticesPerGlyph = 6;

struct GlyphBatch
{
    float z = 0.0f;
    int glyphs = 0;
    float positions[BatchGlyphs * VerticesPerGlyph * 3];
    float texCoords[BatchGlyphs * VerticesPerGlyph * 2];
};
GlyphBatch batch;

void flushBatch()
{
    if (batch.glyphs == 0)
    {
        return;
    }
    // This comes before the text's own draw so that squares gathered earlier are drawn first and
    // the text lands over them.
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, batch.positions);
    CCSetTexCoords(batch.texCoords);
    glDrawArrays(GL_TRIANGLES, 0, batch.glyphs * VerticesPerGlyph);
    // Emptied only after the draw, which reads the vertices straight from these arrays.
    batch.glyphs = 0;
}

// The two triangles a four-corner strip makes of the quad, in the same corner order, so the
// batched text rasterises exactly as the strips of the per-glyph path do.
void batchGlyph(void *, const CCTextureFontPage::Glyph &glyph, float left, float top, float right, float bottom)
{
    // The 513th glyph draws the first 512 and starts again at slot 0, so the writes below stay
    // within the arrays.
    if (batch.glyphs == BatchGlyphs)
    {
        flushBatch();
    }
    // The top corners take -z and the bottom ones +z, matching the two corners drawGlyph hands to
    // CCDrawQuad.
    const float corners[4][5] = {
        {left, top, -batch.z, glyph.left, glyph.top},
        {right, top, -batch.z, glyph.right, glyph.top},
        {left, bottom, batch.z, glyph.left, glyph.bottom},
        {right, bottom, batch.z, glyph.right, glyph.bottom},
    };
    static const int order[VerticesPerGlyph] = {0, 1, 2, 2, 1, 3};
    // Glyph 2 starts at float 2 * 6 * 3 = 36 of the positions and 2 * 6 * 2 = 24 of the texture
    // coordinates.
    float *position = batch.positions + batch.glyphs * VerticesPerGlyph * 3;
    float *texCoord = batch.texCoords + batch.glyphs * VerticesPerGlyph * 2;
    for (int corner : order)
    {
        *position++ = corners[corner][0];
        *position++ = corners[corner][1];
        *position++ = corners[corner][2];
        *texCoord++ = corners[corner][3];
        *texCoord++ = corners[corner][4];
    }
    ++batch.glyphs;
}

void drawGlyph(void *context, const CCTextureFontPage::Glyph &glyph, float left, float top, float right, float bottom)
{
    const float z = *static_cast<const float *>(context);
    // Client-side arrays are read at the draw call, so one array rewritten per glyph is enough.
    static float texCoords[8];
    texCoords[0] = glyph.left;
    texCoords[1] = glyph.top;
    texCoords[2] = glyph.right;
    texCoords[3] = glyph.top;
    texCoords[4] = glyph.left;
    texCoords[5] = glyph.bottom;
    texCoords[6] = glyph.right;
    texCoords[7] = glyph.bottom;
    CCSetTexCoords(texCoords);
    CCDrawQuad(CCVector3{left, top, -z}, CCVector3{right, bottom, z});
}
} // namespace

CCTextureFontPage::GlyphDrawing CCTextureFontPage::glyphDrawing = CCTextureFontPage::DrawPerText;

void CCTextureFontPage::renderText(const char *text, unsigned length, float x, float y, float z, float height,
                                   bool centred)
{
    // The glyph quads are wound the other way round from the rest of the geometry.
    CCCullFront();
    // Culling and texture must be set before layout, because a full batch is drawn from within
    // layoutText.
    bindTexturePage();
    if (glyphDrawing == DrawPerText)
    {
        batch.z = z;
        batch.glyphs = 0;
        layoutText(text, length, x, y, height, centred, batchGlyph, nullptr);
        // Draws what is left since the last full batch; an empty text leaves nothing and makes no
        // draw call.
        flushBatch();
    }
    else
    {
        layoutText(text, length, x, y, height, centred, drawGlyph, &z);
    }
    CCCullBack();
}

void CCTextureFontPage::renderTextRim(const char *text, unsigned length, float z, float height, bool centred,
                                      float step)
{
    CCCullFront();
    bindTexturePage();
    batch.z = z;
    batch.glyphs = 0;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            // The centre copy is left out, as the caller draws the text itself there.
            if (dx == 0 && dy == 0)
            {
                continue;
            }
            if (glyphDrawing == DrawPerText)
            {
                layoutText(text, length, dx * step, dy * step, height, centred, batchGlyph, nullptr);
            }
            else
            {
                layoutText(text, length, dx * step, dy * step, height, centred, drawGlyph, &z);
            }
        }
    }
    // Eight copies of 64 glyphs fill one batch exactly; longer texts take more draws. When drawing
    // per glyph the batch is empty and this does nothing.
    flushBatch();
    CCCullBack();
}
