#include "MenuAssets.h"

#include "AssetWriter.h"
#include "PixelFont.h"
#include "UiKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <functional>

using namespace UiKit;

namespace
{

// The glyph callback gets an 80 x 80 area that is centred across the image (24 px on both sides),
// but its middle lies at y = 58, 6 px above the image's. It runs on the painter left over from
// drawButton, so it has to set its own pen and brush. It is called before this function returns,
// which lets callers capture locals by reference.
QImage roundButton(const QColor &base, const std::function<void(QPainter &, const QRectF &)> &glyph)
{
    QImage img = blank(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawButton(p, QRectF(4, 4, 120, 120), base, 60, 7);
    glyph(p, QRectF(24, 18, 80, 80));
    return img;
}

QImage backButton()
{
    return roundButton(kSlateLight, [](QPainter &p, const QRectF &r) {
        // Curved arrow turning back to the left.
        QPainterPath path;
        path.moveTo(r.left() + r.width() * 0.78, r.bottom() - r.height() * 0.1);
        // The curve ends at 0.32 of the width, inside the arrowhead that spans 0.06 to 0.42, so
        // the head painted later hides the joint.
        path.cubicTo(r.left() + r.width() * 0.95, r.top() + r.height() * 0.35, r.left() + r.width() * 0.6,
                     r.top() + r.height() * 0.28, r.left() + r.width() * 0.32, r.top() + r.height() * 0.34);
        p.setPen(QPen(kInk, 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this, drawPath would also fill the area enclosed by the open curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // The second, thinner stroke over the same path leaves an ink border of (22 - 11) / 2 =
        // 5.5 px on both sides.
        p.setPen(QPen(kCream, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        QPolygonF head;
        head << QPointF(r.left() + r.width() * 0.06, r.top() + r.height() * 0.36)
             << QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.08)
             << QPointF(r.left() + r.width() * 0.42, r.top() + r.height() * 0.62);
        p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kCream);
        p.drawPolygon(head);
    });
}

QImage infoButton(const PixelFont &font)
{
    return roundButton(kTeal, [&font](QPainter &p, const QRectF &r) { drawLabel(p, font, r, "i", 9); });
}

QImage sideBackground()
{
    QImage img = blank(256, 1024);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(QPointF(0, 0), QPointF(256, 0));
    g.setColorAt(0, withAlpha(kSlateDark, 235));
    g.setColorAt(1, withAlpha(kSlate, 225));
    p.fillRect(QRect(0, 0, 256, 1024), g);
    // Diagonal stripes and an accent edge on the left.
    p.setPen(QPen(QColor(255, 255, 255, 12), 14));
    // Lines drop 256 px across the 256 px width, so they must start 256 px above the image to fill
    // the top right corner. At 45 degrees a 14 px pen covers about 20 px vertically, which makes
    // stripe and gap nearly equal at a step of 40.
    for (int y = -256; y < 1024 + 256; y += 40)
        p.drawLine(QPointF(0, y), QPointF(256, y + 256));
    // Painted after the stripes so that the two edge bars, x 0 to 10 and 10 to 14, stay free of
    // them.
    p.fillRect(QRectF(0, 0, 10, 1024), kAmber);
    p.fillRect(QRectF(10, 0, 4, 1024), kInk);
    return img;
}

QImage arrow()
{
    QImage img = blank(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF a;
    a << QPointF(10, 64) << QPointF(62, 12) << QPointF(62, 40) << QPointF(116, 40) << QPointF(116, 88)
      << QPointF(62, 88) << QPointF(62, 116);
    p.setPen(QPen(kInk, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(QPointF(0, 12), QPointF(0, 116));
    g.setColorAt(0, lighter(kAmber, 0.3f));
    g.setColorAt(1, QColor(220, 120, 10));
    p.setBrush(g);
    p.drawPolygon(a);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    QPolygonF shine;
    shine << QPointF(24, 62) << QPointF(58, 28) << QPointF(58, 48) << QPointF(108, 48) << QPointF(108, 58)
          << QPointF(30, 62);
    p.drawPolygon(shine);
    return img;
}

QImage stripe(const QColor &base)
{
    QImage img(1024, 144, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient g(QPointF(0, 0), QPointF(0, 144));
    g.setColorAt(0, lighter(base, 0.2f));
    g.setColorAt(0.5, base);
    g.setColorAt(1, darker(base, 0.3f));
    p.fillRect(img.rect(), g);
    // Speed lines.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 22; ++i)
    {
        const double y = 10 + (i * 53) % 124;
        const double x = (i * 211) % 1024;
        const double len = 120 + (i * 37) % 200;
        p.setBrush(QColor(255, 255, 255, 22 + (i % 3) * 10));
        p.drawRoundedRect(QRectF(x - len / 2, y, len, 4 + i % 3 * 2), 3, 3);
    }
    return img;
}

QImage whiteStripe()
{
    // The fill is needed because a new QImage of this kind holds undefined pixels.
    QImage img(1024, 8, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

QImage versus(const PixelFont &font)
{
    QImage img = blank(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kInk, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QRadialGradient g(QPointF(128, 128), 120);
    g.setColorAt(0, QColor(255, 236, 130));
    g.setColorAt(1, QColor(255, 150, 20));
    p.setBrush(g);
    p.drawPath(star(QPointF(128, 128), 120, 78, 12, -90));
    // Starts from the common label style and overrides just the outline and shadow for this
    // picture. The label is drawn after the star so that it lies on top.
    TextStyle s = labelStyle(10, kCream, QColor(255, 214, 150));
    s.outlineWidth = 7;
    s.shadowOffset = 6;
    drawLabelStyled(p, font, QRectF(0, 0, 256, 256), "VS", 10, s);
    return img;
}

QImage tab(const PixelFont &font, const QString &text)
{
    QImage img = blank(320, 96);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(4, 6, 312, 100), 24, 24); // bottom corners cut off by the image edge
    p.setPen(QPen(kInk, 6));
    QLinearGradient g(QPointF(0, 6), QPointF(0, 96));
    g.setColorAt(0, kSlateLight);
    g.setColorAt(1, kSlate);
    p.setBrush(g);
    p.drawPath(shape);
    p.fillRect(QRectF(16, 12, 288, 6), kAmber);
    drawLabel(p, font, QRectF(16, 22, 288, 64), text, 4, kCream, QColor(255, 214, 150));
    return img;
}

// Platform pictograms: white on a dark disc, readable at leaderboard row size.
QImage platformIcon(const QString &name)
{
    QImage img = blank(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kInk, 6));
    p.setBrush(kSlateLight);
    p.drawEllipse(QPointF(64, 64), 60, 60);
    p.setPen(Qt::NoPen);
    p.setBrush(kCream);
    if (name == "windows")
    {
        // A desktop window with a title bar.
        p.drawRoundedRect(QRectF(26, 32, 76, 62), 6, 6);
        p.setBrush(kSlateLight);
        p.drawRect(QRectF(32, 48, 64, 40));
        p.setBrush(kAmber);
        p.drawEllipse(QPointF(90, 40), 4, 4);
    }
    else if (name == "linux")
    {
        // A terminal prompt.
        p.drawRoundedRect(QRectF(24, 30, 80, 66), 8, 8);
        p.setBrush(kSlateDark);
        p.drawRect(QRectF(30, 38, 68, 52));
        p.setPen(QPen(kCream, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolyline(QPolygonF() << QPointF(40, 50) << QPointF(52, 62) << QPointF(40, 74));
        p.drawLine(QPointF(58, 78), QPointF(80, 78));
    }
    else if (name == "mac" || name == "osx")
    {
        // A laptop.
        p.drawRoundedRect(QRectF(32, 34, 64, 44), 5, 5);
        p.setBrush(kSlateDark);
        p.drawRect(QRectF(38, 40, 52, 32));
        p.setBrush(kCream);
        p.drawRoundedRect(QRectF(22, 80, 84, 10), 4, 4);
    }
    else if (name == "android")
    {
        // A little robot head.
        p.drawChord(QRectF(30, 40, 68, 60), 0, 180 * 16);
        p.drawRect(QRectF(30, 70, 68, 22));
        p.setPen(QPen(kCream, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(44, 44), QPointF(36, 30));
        p.drawLine(QPointF(84, 44), QPointF(92, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(kSlateLight);
        p.drawEllipse(QPointF(52, 58), 5, 5);
        p.drawEllipse(QPointF(76, 58), 5, 5);
    }
    else if (name == "ios")
    {
        // A handset.
        p.drawRoundedRect(QRectF(42, 22, 44, 84), 10, 10);
        p.setBrush(kSlateDark);
        p.drawRect(QRectF(47, 34, 34, 58));
        p.setBrush(kSlateLight);
        p.drawEllipse(QPointF(64, 99), 3.5, 3.5);
    }
    else
    {
        // The web: a globe.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kCream, 6));
        p.drawEllipse(QPointF(64, 64), 36, 36);
        p.drawEllipse(QRectF(48, 28, 32, 72));
        p.drawLine(QPointF(28, 64), QPointF(100, 64));
    }
    return img;
}

} // namespace

namespace MenuAssets
{

void generate(AssetWriter &out, const PixelFont &font)
{
    const QString dir = "common/uimenu/";
    out.png(dir + "ui_back.png", backButton());
    out.png(dir + "ui_info.png", infoButton(font));
    out.png(dir + "ui_sidebackground.png", sideBackground());
    out.png(dir + "ui_practice.png", labelledButton(font, 320, 112, kGreen, "PRACTICE", 4));
    out.png(dir + "ui_leaderboards.png", labelledButton(font, 320, 112, QColor(226, 140, 20), "LEADER\nBOARDS", 4));
    out.png(dir + "ui_help.png", labelledButton(font, 320, 112, kTeal, "HELP", 4));
    out.png(dir + "ui_settings.png", labelledButton(font, 320, 112, QColor(120, 90, 200), "SETTINGS", 4));
    out.png(dir + "ui_arrow.png", arrow());
    out.png(dir + "ui_button_1vs1.png", labelledButton(font, 384, 144, kBlue, "1 VS 1", 6));
    out.png(dir + "ui_button_battleroyale.png", labelledButton(font, 384, 144, kRed, "BATTLE\nROYALE", 5));
    out.png(dir + "ui_vs_whitestripe.png", whiteStripe());
    out.png(dir + "ui_vs_bluestripe.png", stripe(kBlue));
    out.png(dir + "ui_vs_redstripe.png", stripe(kRed));
    out.png(dir + "ui_vs.png", versus(font));
    out.png(dir + "ui_leaderboards_daily.png", tab(font, "DAILY"));
    out.png(dir + "ui_leaderboards_weekly.png", tab(font, "WEEKLY"));
    out.png(dir + "ui_leaderboards_alltime.png", tab(font, "ALL TIME"));
    for (const char *platform : {"windows", "linux", "mac", "osx", "android", "ios", "web"})
        out.png(dir + "icon_platform_" + platform + ".png", platformIcon(platform));
}

} // namespace MenuAssets
