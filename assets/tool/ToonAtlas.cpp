/*
 * Packs colour ramps and painted decals into one texture and gives out coordinates into it. Ramp
 * rows grow down from the top of the image while decal shelves grow up from the bottom, and the
 * two can meet because adding checks nothing; ask fits() after the last addition. Positions are
 * fixed when an entry is added, so coordinates can be handed out before render() paints anything.
 * Colours and painters can be swapped between renders without touching them.
 */
#include "ToonAtlas.h"

#include <QPainter>
#include <algorithm>

namespace
{
const int kGutter = 3; // decal edges are repeated outwards so filtering never picks up neighbours
// Light 0 to 1 maps to u 0.03 to 0.97. The margins at both sides repeat the end colours, so
// sampling at the ends of a ramp stays clear of the image border.
const float kRampStart = 0.03f;
const float kRampSpan = 0.94f;

// Needs e0 and e1 to differ, since their difference is the divisor.
float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

QColor mix(const QColor &a, const QColor &b, float t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
}

ToonAtlas::ToonAtlas(int width, int height, int rowHeightPixels)
    : imageWidth(width), imageHeight(height), rowHeight(rowHeightPixels)
{
}

// The returned index is also the row number in the image. The invalid QColor marks the entry as a
// toon ramp.
int ToonAtlas::addMaterial(const QColor &base, float gloss)
{
    materials.push_back({base, gloss, QColor()});
    return int(materials.size()) - 1;
}

// A valid gradientDark makes render() blend straight from dark to bright and ignore gloss.
int ToonAtlas::addGradient(const QColor &dark, const QColor &bright)
{
    materials.push_back({bright, 0.0f, dark});
    return int(materials.size()) - 1;
}

// Turns a gradient row into a toon ramp as well, because it clears gradientDark. An index out of
// range throws from at().
void ToonAtlas::setMaterial(int material, const QColor &base, float gloss)
{
    materials.at(size_t(material)) = {base, gloss, QColor()};
}

// Places decals left to right on a shelf and opens a new one above when the width runs out. In a
// 256 x 256 image, a first decal of 64 x 32 takes 70 x 38 with its gutter and gets its rect at (3,
// 221); the next begins at x = 73.
int ToonAtlas::addDecal(int w, int h, DecalPainter painter)
{
    const int fullW = w + 2 * kGutter, fullH = h + 2 * kGutter;
    if (shelfX + fullW > imageWidth)
    {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    const QRect rect(shelfX + kGutter, imageHeight - shelfY - fullH + kGutter, w, h);
    shelfX += fullW;
    shelfHeight = std::max(shelfHeight, fullH);
    decals.push_back({rect, std::move(painter)});
    return int(decals.size()) - 1;
}

void ToonAtlas::setDecalPainter(int decal, DecalPainter painter)
{
    decals.at(size_t(decal)).painter = std::move(painter);
}

void ToonAtlas::rampUV(int material, float light, float &u, float &v) const
{
    u = kRampStart + kRampSpan * std::clamp(light, 0.0f, 1.0f);
    // Aims at the middle of the row so that filtering does not reach the neighbours. Material 2
    // with 12 px rows has its centre at 30, so in a 256 px image v is 1 - 30 / 256, about 0.88.
    const float rowCentre = (float(material) + 0.5f) * float(rowHeight);
    v = 1.0f - rowCentre / float(imageHeight);
}

void ToonAtlas::decalUV(int decal, float s, float t, float &u, float &v) const
{
    const QRect &r = decals.at(size_t(decal)).rect;
    u = (float(r.x()) + s * float(r.width())) / float(imageWidth);
    v = 1.0f - (float(r.y()) + t * float(r.height())) / float(imageHeight);
}

// Compares the bottom of the ramps with the top of the highest shelf; touching still counts as
// fitting.
bool ToonAtlas::fits() const
{
    const int materialBottom = int(materials.size()) * rowHeight;
    const int decalTop = imageHeight - (shelfY + shelfHeight);
    return materialBottom <= decalTop;
}

QImage ToonAtlas::render() const
{
    QImage image(imageWidth, imageHeight, QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    for (size_t i = 0; i < materials.size(); ++i)
    {
        const int y0 = int(i) * rowHeight;
        for (int x = 0; x < imageWidth; ++x)
        {
            const float u = (float(x) + 0.5f) / float(imageWidth);
            // Inverts rampUV for the pixel's centre, so a column holds the colour of the light
            // value that maps to it.
            const float light = std::clamp((u - kRampStart) / kRampSpan, 0.0f, 1.0f);
            const Material &m = materials[i];
            const QRgb c = m.gradientDark.isValid() ? mix(m.gradientDark, m.base, light).rgba()
                                                    : shade(m.base, light, m.gloss).rgba();
            for (int y = y0; y < y0 + rowHeight && y < imageHeight; ++y)
                image.setPixel(x, y, c);
        }
    }
    for (const Decal &d : decals)
    {
        // Decals are painted on a tile of their own, so strokes that leave the rect cannot reach a
        // neighbour. A decal without a painter stays transparent.
        QImage tile(d.rect.width() + 2 * kGutter, d.rect.height() + 2 * kGutter, QImage::Format_ARGB32);
        tile.fill(Qt::transparent);
        {
            QPainter painter(&tile);
            painter.setRenderHint(QPainter::Antialiasing, true);
            if (d.painter)
                d.painter(painter, QRect(kGutter, kGutter, d.rect.width(), d.rect.height()));
        }
        // Repeat the outermost painted pixels into the gutter.
        for (int y = 0; y < tile.height(); ++y)
        {
            for (int x = 0; x < tile.width(); ++x)
            {
                // Clamping makes gutter pixels read the nearest pixel inside. For a 32 px wide
                // decal, x = 0 to 2 read column 3 and x = 35 to 37 read column 34.
                const int sx = std::clamp(x, kGutter, kGutter + d.rect.width() - 1);
                const int sy = std::clamp(y, kGutter, kGutter + d.rect.height() - 1);
                const int ix = d.rect.x() - kGutter + x, iy = d.rect.y() - kGutter + y;
                if (ix >= 0 && iy >= 0 && ix < imageWidth && iy < imageHeight)
                    image.setPixel(ix, iy, tile.pixel(sx, sy));
            }
        }
    }
    return image;
}

float ToonAtlas::lightFor(const Vec3 &normal)
{
    static const Vec3 light = Vec3(-0.5f, 0.8f, 0.6f).normalized();
    const Vec3 n = normal.normalized();
    const float diffuse = std::max(0.0f, n.dot(light));
    // Ambient, direct light and a bonus for facing up. A normal straight up gives 0.1 + 0.54 +
    // 0.25, about 0.89, one straight down 0.1, and one facing the light just over 1, hence the
    // clamp.
    return std::clamp(0.1f + 0.75f * diffuse + 0.25f * std::max(0.0f, n.y), 0.0f, 1.0f);
}

QColor ToonAtlas::shade(const QColor &base, float light, float gloss)
{
    qreal hq, sq, vq, aq;
    base.getHsvF(&hq, &sq, &vq, &aq);
    float h = float(hq), s = float(sq), v = float(vq), a = float(aq);
    if (h < 0.0f)
        h = 0.62f; // greys take a faint blue tint in shadow
    // Shadows lean towards blue-violet, lights towards warm yellow.
    const float coolHue = 0.68f, warmHue = 0.13f;
    // Moves a hue the shorter way round the colour circle. From 0.02 to 0.68 the difference 0.66
    // becomes -0.34; 12% of that gives -0.02, which wraps to 0.98.
    auto towards = [](float from, float to, float amount) {
        float d = to - from;
        if (d > 0.5f)
            d -= 1.0f;
        if (d < -0.5f)
            d += 1.0f;
        float r = from + d * amount;
        return r < 0.0f ? r + 1.0f : (r >= 1.0f ? r - 1.0f : r);
    };
    const QColor shadow = QColor::fromHsvF(towards(h, coolHue, 0.12f), std::min(1.0f, s * 1.08f + 0.05f), v * 0.52f, a);
    const QColor lit = QColor::fromHsvF(towards(h, warmHue, 0.05f), s * 0.92f, std::min(1.0f, v * 1.12f + 0.04f), a);
    const QColor highlight = mix(lit, QColor::fromRgbF(1, 1, 0.95f, a), 0.55f);
    QColor c = shadow;
    // The narrow smoothsteps make nearly flat bands with soft edges. Light 0.5 returns base
    // itself, below 0.30 it is pure shadow, and the highlight starts at 0.93, weighted by gloss.
    // Each mix covers the one before, so the order matters.
    c = mix(c, base, smoothstep(0.30f, 0.36f, light));
    c = mix(c, lit, smoothstep(0.70f, 0.76f, light));
    c = mix(c, highlight, gloss * smoothstep(0.93f, 0.97f, light));
    return c;
}
