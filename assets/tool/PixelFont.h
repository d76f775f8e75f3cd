// The game's pixel font: 8x8 glyph bitmaps taken from an openly licensed pixel font file, the
// font page the game loads (".png" + ".data"), and text drawn into generated images.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

struct TextStyle
{
    QColor top = Qt::white;    // fill, top of the glyphs
    QColor bottom = Qt::white; // fill, bottom of the glyphs (vertical gradient)
    QColor outline = Qt::transparent;
    int outlineWidth = 0; // in output pixels
    QColor shadow = Qt::transparent;
    int shadowOffset = 0; // down and right, in output pixels
};

class PixelFont
{
public:
    static const int kGlyphSize = 8;

    // Loads the font file, rasterises the printable ASCII range and adds the Latin-1 and Latin
    // Extended-A letters built on it.
    bool load(const QString &fontFile, QString *error);

    // True when the glyph has at least one set pixel.
    bool hasInk(int code) const;
    bool pixel(int code, int x, int y) const;

    // Font page: glyph i (code point i) sits in box i, row by row, boxes spaced with
    // transparent gutters so filtering does not bleed. Line i of the data gives box i's
    // corners and the glyph's size, 1 x 1 font unit; code points without a glyph get an empty
    // line ("0,0,0,0"), which the game draws as glyph 0, the stand-in box.
    QImage fontPage() const;
    QByteArray fontData() const;

    // Width in output pixels of one line drawn at the given scale (pixels per font pixel).
    int textWidth(const QString &text, int scale) const;
    // Renders text (lines split at "\n", centred) with its outline and shadow, on transparent.
    QImage renderText(const QString &text, int scale, const TextStyle &style, int lineSpacing = 2) const;
    // Largest scale at which the text fits the box.
    int fitScale(const QString &text, int maxWidth, int maxHeight, int maxScale = 16) const;

    static const int kGlyphCount = 0x180; // U+0000..U+017F
    static const int kPageWidth = 2048;
    static const int kPageHeight = 1024;
    static const int kBox = 64; // 8 page pixels per glyph pixel
    static const int kPitch = 72;
    static const int kColumns = kPageWidth / kPitch;

private:
    using Bitmap = std::array<uint8_t, kGlyphSize>; // one byte per row, bit 7 = leftmost
    std::array<Bitmap, kGlyphCount> glyphs{};
    std::array<bool, kGlyphCount> present{};
};
