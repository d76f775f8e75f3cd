/*
 * Paints the in-game HUD pictures with QPainter on transparent canvases and saves them as PNG
 * files. The painting functions do not depend on one another, except that the health bar and its
 * fill must keep the same canvas size and inner rectangle to line up when overlaid. Shapes are
 * painted back to front, with a dark ink outline or backing first and the lighter colours and
 * highlights over it. The three banners come from one function that varies the text and colours.
 */
#include "HudAssets.h"

#include "AssetWriter.h"
#include "PixelFont.h"
#include "UiKit.h"

#include <QLinearGradient>
#include <QPainter>

using namespace UiKit;

namespace
{

// The bar and its fill share one frame, so the fill lies exactly inside the trough.
const QRectF kBarOuter(4, 4, 504, 88);
// Inset by 14 pixels on all four sides of kBarOuter: 4 + 14 = 18, 504 - 28 = 476 and 88 - 28 = 60.
// Keep these in step when resizing the bar.
const QRectF kBarInner(18, 18, 476, 60);

QImage healthIcon()
{
    QImage img = blank(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(10, 14, 108, 100);
    // Half of the 10 pixel pen falls outside the path, so the rectangle needs at least 5 pixels of
    // margin to keep the outline on the canvas.
    p.setPen(QPen(kInk, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kRed);
    p.drawPath(heart(r));
    p.setPen(Qt::NoPen);
    p.setBrush(lighter(kRed, 0.35f));
    // The uneven insets leave a 62 x 42 heart at (26, 28), up and to the left of the middle, so it
    // reads as a shine.
    p.drawPath(heart(r.adjusted(16, 14, -30, -44)));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(38, 42), 9, 7);
    return img;
}

QImage healthBar()
{
    QImage img = blank(512, 96);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(roundedRect(kBarOuter, 22));
    QLinearGradient g(kBarInner.topLeft(), kBarInner.bottomLeft());
    g.setColorAt(0, QColor(30, 34, 46));
    g.setColorAt(1, QColor(58, 64, 82));
    p.setBrush(g);
    p.drawPath(roundedRect(kBarInner, 12));
    // Quarter marks.
    p.setPen(QPen(QColor(90, 98, 120), 3));
    for (int i = 1; i < 4; ++i)
    {
        // The marks fall at x = 137, 256 and 375, splitting the 476 pixel trough into four parts
        // of 119.
        const double x = kBarInner.left() + kBarInner.width() * i / 4.0;
        p.drawLine(QPointF(x, kBarInner.top() + 8), QPointF(x, kBarInner.bottom() - 8));
    }
    return img;
}

QImage healthEnergy()
{
    QImage img = blank(512, 96);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(kBarInner.topLeft(), kBarInner.bottomLeft());
    g.setColorAt(0.0, QColor(150, 240, 110));
    g.setColorAt(0.5, QColor(70, 200, 80));
    g.setColorAt(1.0, QColor(34, 140, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // Two pixels smaller than the trough on every side, with the corner radius reduced by the same
    // two, so a thin dark edge stays visible around the fill.
    p.drawPath(roundedRect(kBarInner.adjusted(2, 2, -2, -2), 10));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPath(roundedRect(QRectF(kBarInner.left() + 10, kBarInner.top() + 7, kBarInner.width() - 20, 12), 6));
    return img;
}

QImage fireIcon()
{
    QImage img = blank(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(18, 6, 92, 116);
    p.setPen(QPen(kInk, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 110, 30));
    p.drawPath(flame(r));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    // The three flames share the centre line x = 64, and their rectangles end at 122, 118 and 116,
    // so the inner ones stay near the base.
    p.drawPath(flame(QRectF(38, 46, 52, 72)));
    p.setBrush(QColor(255, 246, 200));
    p.drawPath(flame(QRectF(52, 76, 24, 40)));
    return img;
}

QImage fireCharge()
{
    QImage img = blank(48, 96);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(roundedRect(QRectF(3, 4, 42, 88), 8));
    QLinearGradient g(QPointF(0, 12), QPointF(0, 84));
    g.setColorAt(0, QColor(255, 226, 120));
    g.setColorAt(1, QColor(240, 140, 20));
    p.setBrush(g);
    // Leaves an even 7 pixel ink border: 10 - 3 on the left, 45 - 38 on the right, and the same
    // above and below.
    p.drawPath(roundedRect(QRectF(10, 11, 28, 74), 5));
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawRect(QRectF(14, 15, 8, 60));
    return img;
}

QImage banner(const PixelFont &font, const QString &text, const QColor &top, const QColor &bottom, const QColor &burst)
{
    QImage img = blank(512, 160);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kInk, 6));
    p.setBrush(burst);
    // Uniting star and plate gives one outline with no lines where they overlap. The star's radii
    // exceed the canvas's half height of 80, so it is cut off above and below and its points show
    // at the sides.
    p.drawPath(star(QPointF(256, 80), 250, 200, 14, 0).united(roundedRect(QRectF(40, 30, 432, 100), 30)));
    TextStyle s = labelStyle(7, top, bottom);
    s.outlineWidth = 6;
    s.shadowOffset = 5;
    // Switched off after the burst is drawn, so that the pixel lettering keeps hard edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    drawLabelStyled(p, font, QRectF(0, 0, 512, 160), text, font.fitScale(text, 440, 120, 7), s);
    return img;
}

} // namespace

namespace HudAssets
{

void generate(AssetWriter &out, const PixelFont &font)
{
    const QString dir = "common/uigame/";
    out.png(dir + "ui_health_icon.png", healthIcon());
    out.png(dir + "ui_health_bar.png", healthBar());
    out.png(dir + "ui_health_bar_energy.png", healthEnergy());
    out.png(dir + "ui_fire_icon.png", fireIcon());
    out.png(dir + "ui_fire_charge.png", fireCharge());
    out.png(dir + "ui_win.png",
            banner(font, "YOU WIN!", QColor(255, 246, 170), QColor(255, 176, 20), QColor(70, 140, 230, 230)));
    out.png(dir + "ui_lose.png",
            banner(font, "YOU LOSE", QColor(240, 240, 240), QColor(170, 176, 190), QColor(150, 40, 50, 230)));
    out.png(dir + "ui_fight.png",
            banner(font, "FIGHT!", QColor(255, 250, 220), QColor(255, 150, 30), QColor(220, 50, 40, 230)));
}

} // namespace HudAssets
