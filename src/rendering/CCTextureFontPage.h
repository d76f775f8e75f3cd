#pragma once

#include "engine/CCResourceType.h"
#include "engine/CCText.h"

// A bitmap font: one image holding the glyphs in cells, plus per-glyph texture coordinates.
// Glyph sizes are in font units and are multiplied by the letter height when measuring and
// drawing. Texts are UTF-8: glyph i is drawn for code point i, and glyph 0 (the stand-in box)
// for every character the page has no glyph for and for bytes that are not UTF-8.
class CCTextureFontPage
{
public:
    struct Glyph
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    // Lines the layout handles per text; further lines are neither measured for drawing nor drawn.
    static constexpr int MaxLines = 64;
    // U+0000..U+017F: ASCII, Latin-1 and Latin Extended-A.
    static constexpr int GlyphCount = 0x180;
    static constexpr unsigned StandIn = 0;

    CCText name;
    Glyph glyphs[GlyphCount];

    explicit CCTextureFontPage(const char *name);
    virtual ~CCTextureFontPage();
    CCTextureFontPage(const CCTextureFontPage &) = delete;
    CCTextureFontPage &operator=(const CCTextureFontPage &) = delete;

    virtual void bindTexturePage() = 0;
    virtual bool load(const char *path, CCResourceType resourceType, bool mipmap) = 0;

    // Fills the glyph table from the text of a ".data" file: line i holds glyph i as
    // "left,top,right,bottom[,width,height]"; without the last two the size follows from the
    // cell (one sixteenth of the image is 1 unit). Lines past GlyphCount, lines with fewer
    // than four numbers and lines with values that are not finite leave their glyph empty.
    // Returns the number of glyphs read.
    int readGlyphData(const char *data, int length);

    // The next character of a UTF-8 text from byte i on, and i moved past it. A byte that does
    // not start a well-formed sequence (a stray continuation byte, a cut or overlong sequence,
    // a surrogate) is one character of its own that has no glyph.
    static unsigned decodeCharacter(const char *text, unsigned length, unsigned &i);
    static constexpr unsigned NotACharacter = 0xFFFFFFFFu;

    // The glyph drawn for a character: null for a line break and the other control characters
    // the page has nothing for; the stand-in for every other character without a glyph.
    const Glyph *glyphFor(unsigned character) const;

    float getCharacterWidth(unsigned character, float height) const;
    // Width of the first line only.
    float getWidth(const char *text, unsigned length, float height) const;
    // Sum of the tallest glyph of each line.
    float getHeight(const char *text, unsigned length, float height) const;
    // The text's first line as it fits in maxWidth at this height: whole when it fits,
    // otherwise cut after a whole character and ended with "...".
    void fitToWidth(const char *text, float height, float maxWidth, CCText &out) const;

    // Places every glyph quad of a text block: lines stack downwards and the block is centred
    // vertically on y; centred lines are centred on x, others start at x. Corners are in the
    // block's plane: (left, top) to (right, bottom).
    using GlyphVisitor = void (*)(void *context, const Glyph &glyph, float left, float top, float right, float bottom);
    void layoutText(const char *text, unsigned length, float x, float y, float height, bool centred, GlyphVisitor visit,
                    void *context) const;

    // Draws the text with one quad per glyph in the z = 0 plane of the current matrix (offset
    // by z), with the page's texture bound once. Not re-entrant: it draws from fixed buffers.
    void renderText(const char *text, unsigned length, float x, float y, float z, float height, bool centred);
    // The text at its eight neighbouring offsets of step (a rim once the text is drawn over it),
    // all in one draw call when drawing per text.
    void renderTextRim(const char *text, unsigned length, float z, float height, bool centred, float step);

    // How renderText submits the quads: all glyphs of a text in one draw call, or each glyph
    // in its own (the plain way, kept to check the batched pictures against and to measure).
    enum GlyphDrawing
    {
        DrawPerText,
        DrawPerGlyph,
    };
    static GlyphDrawing glyphDrawing;
};
