// The game's pixel font: 8x8 glyph bitmaps taken from an openly licensed pixel font file, the
// font page the game loads (".png" + ".data"), and text drawn into generated images.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

struct TextStyle {
    QColor top = Qt::white;         // fill, top of the glyphs
    QColor bottom = Qt::white;      // fill, bottom of the glyphs (vertical gradient)
    QColor outline = Qt::transparent;
    int outlineWidth = 0;           // in output pixels
    QColor shadow = Qt::transparent;
    int shadowOffset = 0;           // down and right, in output pixels
};

class PixelFont {
public:
    static const int kGlyphSize = 8;

    // Loads the font file and rasterises the printable ASCII range.
    bool load(const QString &fontFile, QString *error);

    // True when the glyph has at least one set pixel.
    bool hasInk(int code) const;
    bool pixel(int code, int x, int y) const;

    // Font page: glyph i sits in a box of exactly 1/16 of the image per side, so a glyph is
    // 1 x 1 font unit; boxes are spaced with transparent gutters so filtering does not bleed.
    QImage fontPage() const;
    QByteArray fontData() const;

    // Width in output pixels of one line drawn at the given scale (pixels per font pixel).
    int textWidth(const QString &text, int scale) const;
    // Renders text (lines split at "\n", centred) with its outline and shadow, on transparent.
    QImage renderText(const QString &text, int scale, const TextStyle &style, int lineSpacing = 2) const;
    // Largest scale at which the text fits the box.
    int fitScale(const QString &text, int maxWidth, int maxHeight, int maxScale = 16) const;

    static const int kPageSize = 1024;
    static const int kBox = 64;     // kPageSize / 16
    static const int kPitch = 80;
    static const int kColumns = 12;

private:
    using Bitmap = std::array<uint8_t, kGlyphSize>;  // one byte per row, bit 7 = leftmost
    std::array<Bitmap, 128> glyphs{};
    std::array<bool, 128> present{};
};
