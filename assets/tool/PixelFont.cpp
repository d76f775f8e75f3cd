/*
 * Rasterises an 8x8 pixel font into one bitmap per character code, then serves those bitmaps as a
 * texture page, as the matching table of texture coordinates, and as styled text images. load has
 * to succeed first, since it fills the glyphs and present arrays the rest reads. fontPage and
 * fontData compute the same cell positions, so a layout change in one must be made in the other.
 */
#include "PixelFont.h"

#include "LatinGlyphs.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

// Qt's font database needs a QGuiApplication before this is called. A false return can leave part
// of the glyphs filled in.
bool PixelFont::load(const QString &fontFile, QString *error)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty())
    {
        *error = "cannot load the font " + fontFile;
        return false;
    }
    QFont font(families.first());
    font.setPixelSize(kGlyphSize);
    // Without antialiasing the dots come out fully on or off, which is what the alpha test below
    // relies on.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetrics metrics(font);
    // Any other advance or height would not fill the 8x8 image one dot per pixel.
    if (metrics.horizontalAdvance('M') != kGlyphSize || metrics.ascent() + metrics.descent() != kGlyphSize)
    {
        *error = "the font " + fontFile + " is not an 8x8 pixel font";
        return false;
    }
    for (int c = 32; c < 127; ++c)
    {
        QImage img(kGlyphSize, kGlyphSize, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::white);
            // drawText takes the baseline, so passing the ascent puts the glyph's top at row 0.
            p.drawText(0, metrics.ascent(), QString(QChar(c)));
        }
        Bitmap bits{};
        // One byte per row with the leftmost pixel in the top bit: x = 0 sets 0x80 and x = 7 sets
        // 0x01.
        for (int y = 0; y < kGlyphSize; ++y)
            for (int x = 0; x < kGlyphSize; ++x)
                if (qAlpha(img.pixel(x, y)) > 127)
                    bits[size_t(y)] |= uint8_t(0x80 >> x);
        glyphs[size_t(c)] = bits;
        present[size_t(c)] = true;
        if (c != ' ' && !hasInk(c))
        {
            *error = QString("the font has no glyph for '%1'").arg(QChar(c));
            return false;
        }
    }
    // Glyph 0 stands in for characters the page does not have (the game draws it for 0xC2):
    // a hollow box, the usual sign of a missing character.
    glyphs[0] = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
    present[0] = true;
    static_assert(LatinGlyphs::kLast + 1 == kGlyphCount, "the page holds exactly the Latin glyphs");
    LatinGlyphs::build(glyphs.data(), present.data());
    for (int c = LatinGlyphs::kFirst; c <= LatinGlyphs::kLast; ++c)
    {
        // 0xA0 is the no-break space, which is rightly blank like the ordinary space above.
        if (!present[size_t(c)] || (c != 0xA0 && !hasInk(c)))
        {
            *error = QString("no glyph drawn for U+%1").arg(c, 4, 16, QChar('0'));
            return false;
        }
    }
    return true;
}

bool PixelFont::hasInk(int code) const
{
    if (code < 0 || code >= kGlyphCount)
        return false;
    for (uint8_t row : glyphs[size_t(code)])
        if (row)
            return true;
    return false;
}

bool PixelFont::pixel(int code, int x, int y) const
{
    if (code < 0 || code >= kGlyphCount || x < 0 || y < 0 || x >= kGlyphSize || y >= kGlyphSize)
        return false;
    return glyphs[size_t(code)][size_t(y)] & (0x80 >> x);
}

QImage PixelFont::fontPage() const
{
    QImage page(kPageWidth, kPageHeight, QImage::Format_ARGB32);
    page.fill(qRgba(255, 255, 255, 0)); // white even where transparent, so filtering stays white
    // Each font pixel becomes a cell by cell square. kBox should be a multiple of kGlyphSize, as a
    // remainder would leave an unused strip inside the box.
    const int cell = kBox / kGlyphSize;
    for (int c = 0; c < kGlyphCount; ++c)
    {
        if (!present[size_t(c)])
            continue;
        // The gap between kPitch and kBox is split evenly, which keeps neighbouring glyphs apart.
        const int x0 = (c % kColumns) * kPitch + (kPitch - kBox) / 2;
        const int y0 = (c / kColumns) * kPitch + (kPitch - kBox) / 2;
        for (int y = 0; y < kGlyphSize; ++y)
            for (int x = 0; x < kGlyphSize; ++x)
                if (pixel(c, x, y))
                    for (int dy = 0; dy < cell; ++dy)
                        for (int dx = 0; dx < cell; ++dx)
                            page.setPixel(x0 + x * cell + dx, y0 + y * cell + dy, qRgba(255, 255, 255, 255));
    }
    return page;
}

// The line's position is the character code, so absent codes still write a row to keep later ones
// in place.
QByteArray PixelFont::fontData() const
{
    QByteArray data;
    for (int c = 0; c < kGlyphCount; ++c)
    {
        if (c > 0)
            data += "\n";
        if (!present[size_t(c)])
        {
            data += "0,0,0,0";
            continue;
        }
        const int x0 = (c % kColumns) * kPitch + (kPitch - kBox) / 2;
        const int y0 = (c / kColumns) * kPitch + (kPitch - kBox) / 2;
        auto u = [](int pixels) { return QByteArray::number(double(pixels) / kPageWidth, 'f', 6); };
        auto v = [](int pixels) { return QByteArray::number(double(pixels) / kPageHeight, 'f', 6); };
        data += u(x0) + "," + v(y0) + "," + u(x0 + kBox) + "," + v(y0 + kBox) + ",1,1";
    }
    return data;
}

// Three characters at scale 2 take (3 * 8 - 1) * 2 = 46 pixels; empty text takes 0.
int PixelFont::textWidth(const QString &text, int scale) const
{
    // The last column of every glyph is spacing; leave it off the end of the line.
    return std::max(0, int(text.size()) * kGlyphSize - 1) * scale;
}

// Tries scales from maxScale downwards, so the first that fits is the largest. Each line counts 8
// + 2 rows: two lines of up to five characters at scale 3 need 39 * 3 = 117 by 2 * 10 * 3 = 60.
// Scale 1 is the fallback even when it does not fit.
int PixelFont::fitScale(const QString &text, int maxWidth, int maxHeight, int maxScale) const
{
    const QStringList lines = text.split('\n');
    int widest = 0;
    for (const QString &l : lines)
        widest = std::max(widest, int(l.size()));
    for (int s = maxScale; s > 1; --s)
    {
        const int w = std::max(0, widest * kGlyphSize - 1) * s;
        const int h = int(lines.size()) * (kGlyphSize + 2) * s;
        if (w <= maxWidth && h <= maxHeight)
            return s;
    }
    return 1;
}

QImage PixelFont::renderText(const QString &text, int scale, const TextStyle &style, int lineSpacing) const
{
    const QStringList lines = text.split('\n');
    int widest = 0;
    for (const QString &l : lines)
        widest = std::max(widest, textWidth(l, scale));
    const int lineHeight = (kGlyphSize - 1) * scale; // the bottom row is spacing for capitals
    const int lineStep = lineHeight + lineSpacing * scale;
    // Spacing goes only between lines: at scale 2 and spacing 2, two lines give 2 * 18 - 4 = 32.
    const int textHeight = int(lines.size()) * lineStep - lineSpacing * scale;
    // Room on each side for the outline and the shadow beyond it, plus one clear pixel.
    const int margin = style.outlineWidth + style.shadowOffset + 1;
    // The extra scale rows hold the last line's bottom glyph row, which lineHeight leaves out but
    // descenders may use.
    const int w = widest + 2 * margin, h = textHeight + 2 * margin + scale;

    // Coverage mask of the glyphs.
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    for (int li = 0; li < lines.size(); ++li)
    {
        const QString &line = lines[li];
        const int x0 = margin + (widest - textWidth(line, scale)) / 2;
        const int y0 = margin + li * lineStep;
        for (int i = 0; i < line.size(); ++i)
        {
            const int unicode = line[i].unicode();
            const int code = unicode < kGlyphCount && present[size_t(unicode)] ? unicode : 0;
            for (int gy = 0; gy < kGlyphSize; ++gy)
                for (int gx = 0; gx < kGlyphSize; ++gx)
                    if (pixel(code, gx, gy))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                            {
                                const int px = x0 + (i * kGlyphSize + gx) * scale + dx;
                                const int py = y0 + gy * scale + dy;
                                // A glyph with ink in its spacing column can reach past the image
                                // when scale exceeds margin.
                                if (px < w && py < h)
                                    mask[size_t(py) * size_t(w) + size_t(px)] = 1;
                            }
        }
    }
    // Outside the image counts as empty, so the dilation can probe past the edges.
    auto maskAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * size_t(w) + size_t(x)];
    };
    // Square dilation for the outline keeps the pixel look.
    std::vector<uint8_t> grown(mask);
    const int r = style.outlineWidth;
    if (r > 0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                bool hit = false;
                for (int dy = -r; dy <= r && !hit; ++dy)
                    for (int dx = -r; dx <= r && !hit; ++dx)
                        hit = maskAt(x + dx, y + dy);
                grown[size_t(y) * size_t(w) + size_t(x)] = hit;
            }
    }
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const int so = style.shadowOffset;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            QRgb c = qRgba(0, 0, 0, 0);
            const int sx = x - so, sy = y - so;
            // Shadow, outline and fill overwrite one another in that order without blending. The
            // shadow is the outlined shape moved right and down by so; without an outline, grown
            // equals mask and the bare glyphs cast it.
            if (so > 0 && sx >= 0 && sy >= 0 && grown[size_t(sy) * size_t(w) + size_t(sx)])
                c = style.shadow.rgba();
            if (r > 0 && grown[size_t(y) * size_t(w) + size_t(x)])
                c = style.outline.rgba();
            if (maskAt(x, y))
            {
                // Gradient over each line's glyph height.
                const int lineIndex = std::clamp((y - margin) / std::max(1, lineStep), 0, int(lines.size()) - 1);
                // At scale 2, t runs from 0 to 13/14 over a line's 14 rows. The clamps cover the
                // last line's bottom glyph row, which lies below them.
                const float t = std::clamp(float(y - margin - lineIndex * lineStep) / float(std::max(1, lineHeight)),
                                           0.0f, 1.0f);
                const QColor &a = style.top, &b = style.bottom;
                c = qRgba(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                          int(a.blue() + (b.blue() - a.blue()) * t), int(a.alpha() + (b.alpha() - a.alpha()) * t));
            }
            out.setPixel(x, y, c);
        }
    }
    return out;
}
