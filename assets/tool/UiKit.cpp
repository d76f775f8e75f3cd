/*
 * Supplies the palette, shapes and drawing helpers for interface images. The shape functions
 * return paths scaled to their rectangle or radii and paint nothing themselves. A finished button
 * is built on a transparent image: the body is painted first, then a text scale is chosen that
 * fits, and the styled label is centred over the face. The button and panel painters save and
 * restore the painter, so a caller's pen and brush survive them.
 */
#include "UiKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace UiKit
{

const QColor kInk(16, 20, 31);
const QColor kSlate(36, 48, 73);
const QColor kSlateLight(58, 76, 112);
const QColor kSlateDark(22, 29, 46);
const QColor kCream(255, 246, 224);
const QColor kAmber(255, 180, 32);
const QColor kBlue(47, 116, 224);
const QColor kRed(222, 59, 59);
const QColor kGreen(58, 166, 85);
const QColor kTeal(30, 163, 155);

namespace
{
// Keeps the alpha of a, so shading a translucent colour does not change how much shows through. t
// is expected between 0 and 1.
QColor mixColour(const QColor &a, const QColor &b, float t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF());
}
}

QColor lighter(const QColor &c, float amount)
{
    return mixColour(c, QColor(255, 255, 245), amount);
}
// Blends towards the dark blue kInk, not black. kBlue (47, 116, 224) at 0.45 becomes about (33,
// 73, 137).
QColor darker(const QColor &c, float amount)
{
    return mixColour(c, kInk, amount);
}
QColor withAlpha(const QColor &c, int alpha)
{
    QColor r = c;
    r.setAlpha(alpha);
    return r;
}

QPainterPath roundedRect(const QRectF &r, float radius)
{
    QPainterPath path;
    path.addRoundedRect(r, double(radius), double(radius));
    return path;
}

// Runs from the bottom tip up the left side, over both lobes with the notch at 24% of the height,
// and down the right. The halves mirror each other, so a change to one needs its counterpart in
// the other. Two control points lie just outside r, but the curve stays inside.
QPainterPath heart(const QRectF &r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath path;
    path.moveTo(x + w * 0.5, y + h * 0.95);
    path.cubicTo(x + w * 0.1, y + h * 0.68, x - w * 0.02, y + h * 0.42, x + w * 0.06, y + h * 0.24);
    path.cubicTo(x + w * 0.14, y + h * 0.04, x + w * 0.42, y + h * 0.0, x + w * 0.5, y + h * 0.24);
    path.cubicTo(x + w * 0.58, y + h * 0.0, x + w * 0.86, y + h * 0.04, x + w * 0.94, y + h * 0.24);
    path.cubicTo(x + w * 1.02, y + h * 0.42, x + w * 0.9, y + h * 0.68, x + w * 0.5, y + h * 0.95);
    path.closeSubpath();
    return path;
}

// Goes clockwise from the tip round the base and up to a small side tongue on the left, then
// through a notch back to the tip.
QPainterPath flame(const QRectF &r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath path;
    path.moveTo(x + w * 0.5, y + h * 0.02);
    path.cubicTo(x + w * 0.62, y + h * 0.25, x + w * 0.95, y + h * 0.4, x + w * 0.92, y + h * 0.68);
    path.cubicTo(x + w * 0.9, y + h * 0.9, x + w * 0.7, y + h * 0.99, x + w * 0.5, y + h * 0.99);
    path.cubicTo(x + w * 0.3, y + h * 0.99, x + w * 0.1, y + h * 0.9, x + w * 0.08, y + h * 0.68);
    path.cubicTo(x + w * 0.06, y + h * 0.5, x + w * 0.2, y + h * 0.42, x + w * 0.28, y + h * 0.3);
    path.cubicTo(x + w * 0.32, y + h * 0.45, x + w * 0.38, y + h * 0.5, x + w * 0.42, y + h * 0.46);
    path.cubicTo(x + w * 0.4, y + h * 0.3, x + w * 0.44, y + h * 0.15, x + w * 0.5, y + h * 0.02);
    path.closeSubpath();
    return path;
}

// Outer and inner corners alternate, 180 / points degrees apart: five points give ten corners at
// 36 degrees. Angle 0 points right and y grows downwards, so a rotation of -90 puts the first tip
// at the top.
QPainterPath star(const QPointF &centre, float outer, float inner, int points, float rotationDegrees)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i)
    {
        const double a = (double(rotationDegrees) + 180.0 * i / points) * M_PI / 180.0;
        const double rr = (i % 2 == 0) ? double(outer) : double(inner);
        const QPointF pt(centre.x() + std::cos(a) * rr, centre.y() + std::sin(a) * rr);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Stacks shrinking shapes: an ink silhouette, a dark body inset by the outline, and a face that
// stops short of the bottom so that the body shows there as a lip.
void drawButton(QPainter &p, const QRectF &r, const QColor &base, float radius, float outline)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const float lip = std::max(4.0f, float(r.height()) * 0.09f);
    // Outline and lip.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(roundedRect(r, radius));
    const QRectF inner = r.adjusted(double(outline), double(outline), -double(outline), -double(outline));
    p.setBrush(darker(base, 0.45f));
    // The radius shrinks with the inset to keep the curves parallel, and is held at 1 or more for
    // thick outlines.
    p.drawPath(roundedRect(inner, std::max(1.0f, radius - outline)));
    // Face.
    const QRectF face = inner.adjusted(0, 0, 0, -double(lip));
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0.0, lighter(base, 0.28f));
    g.setColorAt(0.55, base);
    g.setColorAt(1.0, darker(base, 0.12f));
    p.setBrush(g);
    p.drawPath(roundedRect(face, std::max(1.0f, radius - outline)));
    // Gloss band across the upper part.
    const QRectF gloss = face.adjusted(face.height() * 0.12, face.height() * 0.08, -face.height() * 0.12,
                                       -face.height() * 0.62);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(roundedRect(gloss, float(gloss.height()) * 0.5f));
    p.restore();
}

void drawPanel(QPainter &p, const QRectF &r, const QColor &fill, const QColor &edge, float radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(edge, 4));
    p.setBrush(fill);
    // A 4 px pen is centred on its path, so the 2 px inset puts the border's outer edge exactly on
    // r.
    p.drawPath(roundedRect(r.adjusted(2, 2, -2, -2), radius));
    p.restore();
}

TextStyle labelStyle(int scale, const QColor &top, const QColor &bottom)
{
    TextStyle s;
    s.top = top;
    s.bottom = bottom;
    s.outline = kInk;
    // Integer division, with a floor of 2 px for small text: scale 5 gives an outline of 3 and a
    // shadow offset of 2.
    s.outlineWidth = std::max(2, scale / 2 + 1);
    s.shadow = QColor(0, 0, 0, 110);
    s.shadowOffset = std::max(2, scale / 2);
    return s;
}

void drawLabelStyled(QPainter &p, const PixelFont &font, const QRectF &r, const QString &text, int scale,
                     const TextStyle &style)
{
    const QImage img = font.renderText(text, scale, style);
    // Rounded to whole pixels, because a fractional position would blur the pixel font. Text
    // larger than r spills over evenly on opposite sides.
    const QPointF at(std::round(r.center().x() - img.width() / 2.0), std::round(r.center().y() - img.height() / 2.0));
    p.drawImage(at, img);
}

void drawLabel(QPainter &p, const PixelFont &font, const QRectF &r, const QString &text, int maxScale,
               const QColor &top, const QColor &bottom)
{
    const int scale = font.fitScale(text, int(r.width()), int(r.height()), maxScale);
    drawLabelStyled(p, font, r, text, scale, labelStyle(scale, top, bottom));
}

QImage blank(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    img.fill(Qt::transparent);
    return img;
}

QImage labelledButton(const PixelFont &font, int width, int height, const QColor &base, const QString &text,
                      int maxScale)
{
    QImage img = blank(width, height);
    QPainter p(&img);
    const float outline = std::max(4.0f, float(height) * 0.06f);
    drawButton(p, QRectF(2, 2, width - 4, height - 4), base, float(height) * 0.22f, outline);
    // Repeats drawButton's lip formula for the same height, so the two must change together. With
    // height 100 the face spans y = 8 to 83.4 and the text area 10 to 81.4, which centres the
    // label on the face instead of on the whole button.
    const float lip = std::max(4.0f, float(height - 4) * 0.09f);
    const QRectF textArea(width * 0.08, outline + 4, width * 0.84, height - 2 * outline - lip - 8);
    drawLabel(p, font, textArea, text, maxScale);
    return img;
}

} // namespace UiKit
