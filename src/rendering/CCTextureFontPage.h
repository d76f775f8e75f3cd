#pragma once

#include "engine/CCText.h"
#include "engine/CCResourceType.h"

// A bitmap font: one image holding the glyphs in cells, plus per-glyph texture coordinates.
// Glyph sizes are in font units (a cell one sixteenth of the image wide is 1 unit) and are
// multiplied by the letter height when measuring and drawing.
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
    static constexpr int GlyphCount = 256;

    CCText name;
    Glyph glyphs[GlyphCount];

    explicit CCTextureFontPage(const char *name);
    virtual ~CCTextureFontPage();
    CCTextureFontPage(const CCTextureFontPage &) = delete;
    CCTextureFontPage &operator=(const CCTextureFontPage &) = delete;

    virtual void bindTexturePage() = 0;
    virtual bool load(const char *path, CCResourceType resourceType, bool mipmap) = 0;

    // Fills the glyph table from the text of a ".data" file: line i holds glyph i as
    // "left,top,right,bottom". Lines past 256, lines with fewer than four numbers and lines
    // with values that are not finite leave their glyph empty. Returns the number of glyphs read.
    int readGlyphData(const char *data, int length);

    // The glyph drawn for a byte, or null when the byte has none (a line break, 0xC2's
    // continuation bytes and everything else from 128 up). 0xC2 draws glyph 0.
    const Glyph *glyphFor(unsigned char byte) const;

    float getCharacterWidth(char c, float height) const;
    // Width of the first line only.
    float getWidth(const char *text, unsigned length, float height) const;
    // Sum of the tallest glyph of each line.
    float getHeight(const char *text, unsigned length, float height) const;

    // Places every glyph quad of a text block: lines stack downwards and the block is centred
    // vertically on y; centred lines are centred on x, others start at x. Corners are in the
    // block's plane: (left, top) to (right, bottom).
    using GlyphVisitor = void (*)(void *context, const Glyph &glyph, float left, float top, float right,
                                  float bottom);
    void layoutText(const char *text, unsigned length, float x, float y, float height, bool centred,
                    GlyphVisitor visit, void *context) const;

    // Draws the text with one quad per glyph in the z = 0 plane of the current matrix (offset
    // by z), with the page's texture bound once. Not re-entrant: it draws from fixed buffers.
    void renderText(const char *text, unsigned length, float x, float y, float z, float height, bool centred);

    // How renderText submits the quads: all glyphs of a text in one draw call, or each glyph
    // in its own (the plain way, kept to check the batched pictures against and to measure).
    enum GlyphDrawing
    {
        DrawPerText,
        DrawPerGlyph,
    };
    static GlyphDrawing glyphDrawing;
};
