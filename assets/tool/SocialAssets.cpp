/*
 * Draws 128 x 128 profile faces and sign-in icons and writes them as PNG files under social/.
 * generate() passes each profile name to face(), which paints a background and head with
 * faceBase(), layers the features on top and closes with a border. Later shapes cover earlier
 * ones, so the drawing order matters throughout. The helpers share one painter and leave their pen
 * and brush set, so code that follows them must choose its own.
 */
#include "SocialAssets.h"

#include "AssetWriter.h"
#include "PixelFont.h"
#include "UiKit.h"

#include <QPainter>
#include <QPainterPath>

using namespace UiKit;

namespace
{

struct FaceStyle
{
    QColor background;
    QColor skin;
};

// Has to run first, as it fills the whole square. It also switches on the antialiasing that the
// later strokes rely on. The head is centred on (64, 70), and paired features are mostly mirrored
// about x = 64.
void faceBase(QPainter &p, const FaceStyle &s)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(0, 0, 128, 128), s.background);
    p.setPen(QPen(kInk, 5));
    p.setBrush(s.skin);
    p.drawEllipse(QRectF(22, 24, 84, 92));
}

// look moves both pupils the same way and should stay small: with r = 7 a pupil is 3.15 in
// half-width, so a shift of 3 reaches 6.15 and remains inside the white.
void eyes(QPainter &p, double y, double spread, double r, const QPointF &look = QPointF())
{
    for (int side : {-1, 1})
    {
        const QPointF c(64 + side * spread, y);
        p.setPen(QPen(kInk, 3));
        p.setBrush(Qt::white);
        p.drawEllipse(c, r, r * 1.1);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(c + look, r * 0.45, r * 0.5);
    }
}

void mouthArc(QPainter &p, const QRectF &r, int startDeg, int spanDeg, int width = 5)
{
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. A start of 200
    // with a span of 140 runs along the bottom of the rectangle to 340, which makes a smile.
    p.drawArc(r, startDeg * 16, spanDeg * 16);
}

// The name picks the drawing, and one that matches no branch gets the troll face.
QImage face(const QString &name)
{
    QImage img = blank(128, 128);
    QPainter p(&img);
    const QColor skin(246, 206, 164);
    if (name == "derp")
    {
        faceBase(p, {QColor(120, 190, 240), skin});
        for (int side : {-1, 1})
        { // eyes of different sizes, looking apart
            const QPointF c(64 + side * 18, 62);
            const double r = side < 0 ? 13 : 9;
            p.setPen(QPen(kInk, 3));
            p.setBrush(Qt::white);
            p.drawEllipse(c, r, r);
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // The factor side sends the pupils outwards and apart in height: the left one goes 5.2
            // left and 3 up, the right one 3.6 right and 3 down.
            p.drawEllipse(c + QPointF(side * r * 0.4, side * 3), r * 0.45, r * 0.45);
        }
        p.setPen(QPen(kInk, 4));
        p.setBrush(QColor(200, 70, 70));
        // A half turn from 180 degrees keeps the lower half of the ellipse, with its flat edge at
        // y = 93. The tooth starts just above that edge and hangs down over the mouth.
        p.drawChord(QRectF(44, 80, 40, 26), 180 * 16, 180 * 16);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(58, 92, 10, 7));
    }
    else if (name == "f7u12")
    {
        faceBase(p, {QColor(250, 170, 60), QColor(236, 110, 90)});
        p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(38, 48), QPointF(58, 58));
        p.drawLine(QPointF(90, 48), QPointF(70, 58));
        eyes(p, 66, 18, 8);
        p.setPen(QPen(kInk, 4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(40, 84, 48, 20), 6, 6);
        p.drawLine(QPointF(40, 94), QPointF(88, 94));
        // Lines at 48, 56, 64, 72 and 80 cut the mouth into six columns; x = 88 is left out
        // because it is the outline itself.
        for (int x = 48; x < 88; x += 8)
            p.drawLine(QPointF(x, 84), QPointF(x, 104));
    }
    else if (name == "girl")
    {
        faceBase(p, {QColor(240, 150, 190), skin});
        p.setPen(QPen(kInk, 4));
        p.setBrush(QColor(120, 66, 40));
        // One closed outline: up the left side, over the top and down the right, then back along
        // an inner curve that leaves the face open. The eyes come afterwards so that hair cannot
        // cover them.
        QPainterPath hair;
        hair.moveTo(18, 110);
        hair.cubicTo(6, 40, 40, 10, 64, 14);
        hair.cubicTo(88, 10, 122, 40, 110, 110);
        hair.lineTo(96, 110);
        hair.cubicTo(100, 70, 92, 44, 64, 40);
        hair.cubicTo(36, 44, 28, 70, 32, 110);
        hair.closeSubpath();
        p.drawPath(hair);
        eyes(p, 68, 16, 8, QPointF(0, 1));
        p.setPen(QPen(kInk, 3));
        p.drawLine(QPointF(42, 58), QPointF(50, 56));
        p.drawLine(QPointF(86, 58), QPointF(78, 56));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 140, 150, 160));
        p.drawEllipse(QPointF(40, 84), 7, 5);
        p.drawEllipse(QPointF(88, 84), 7, 5);
        mouthArc(p, QRectF(52, 78, 24, 16), 200, 140, 4);
    }
    else if (name == "grandma")
    {
        faceBase(p, {QColor(170, 140, 210), skin});
        p.setPen(QPen(kInk, 4));
        p.setBrush(QColor(220, 222, 230));
        p.drawEllipse(QPointF(64, 20), 20, 15); // bun
        // The upper half of the ellipse, flat at y = 50. Drawn after the bun, it hides the bun's
        // lower part.
        p.drawChord(QRectF(22, 22, 84, 56), 0, 180 * 16);
        // Without a brush the lenses stay clear and the skin shows through. The bridge runs from
        // 60 to 68, exactly between the two rims.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 4));
        p.drawEllipse(QPointF(48, 70), 12, 11); // glasses
        p.drawEllipse(QPointF(80, 70), 12, 11);
        p.drawLine(QPointF(60, 70), QPointF(68, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(48, 71), 3.5, 3.5);
        p.drawEllipse(QPointF(80, 71), 3.5, 3.5);
        mouthArc(p, QRectF(50, 86, 28, 14), 200, 140, 4);
    }
    else if (name == "happy")
    {
        faceBase(p, {QColor(120, 210, 120), skin});
        p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Sweeping from 20 to 160 degrees keeps the top of each ellipse, giving eyes closed in a
        // smile.
        p.drawArc(QRectF(36, 58, 22, 16), 20 * 16, 140 * 16);
        p.drawArc(QRectF(70, 58, 22, 16), 20 * 16, 140 * 16);
        p.setPen(QPen(kInk, 4));
        p.setBrush(QColor(200, 60, 70));
        p.drawChord(QRectF(38, 68, 52, 40), 180 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 120, 130));
        p.drawEllipse(QPointF(64, 100), 10, 4);
    }
    else if (name == "poker")
    {
        faceBase(p, {QColor(140, 150, 170), skin});
        p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(38, 62), QPointF(56, 62));
        p.drawLine(QPointF(72, 62), QPointF(90, 62));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(47, 69), 4, 4);
        p.drawEllipse(QPointF(81, 69), 4, 4);
        p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 94), QPointF(78, 94));
    }
    else if (name == "rich")
    {
        faceBase(p, {QColor(250, 210, 80), skin});
        p.setPen(QPen(kInk, 4));
        p.setBrush(QColor(40, 40, 48));
        p.drawRect(QRectF(40, 4, 48, 30)); // top hat
        // The brim covers the bottom of the crown, and the red band ends at y = 30 where the brim
        // begins.
        p.drawRoundedRect(QRectF(28, 30, 72, 8), 3, 3);
        p.setBrush(QColor(200, 40, 50));
        p.drawRect(QRectF(41, 24, 46, 6));
        eyes(p, 66, 17, 7);
        // eyes() leaves an ink brush behind, which would fill the monocle and hide the right eye,
        // centred at x = 64 + 17 = 81.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(220, 170, 40), 4));
        p.drawEllipse(QPointF(81, 66), 13, 13); // monocle
        p.drawLine(QPointF(92, 74), QPointF(100, 104));
        p.setPen(QPen(kInk, 4));
        p.setBrush(QColor(120, 80, 50));
        QPainterPath moustache;
        // The right half mirrors the left about x = 64, so a change to one control point needs its
        // twin at 128 - x.
        moustache.moveTo(64, 84);
        moustache.cubicTo(56, 76, 36, 80, 38, 92);
        moustache.cubicTo(48, 86, 58, 90, 64, 88);
        moustache.cubicTo(70, 90, 80, 86, 90, 92);
        moustache.cubicTo(92, 80, 72, 76, 64, 84);
        p.drawPath(moustache);
    }
    else
    { // troll
        faceBase(p, {QColor(230, 90, 80), skin});
        p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(36, 54), QPointF(56, 60));
        p.drawLine(QPointF(92, 54), QPointF(72, 60));
        eyes(p, 66, 18, 7, QPointF(3, 0));
        p.setPen(QPen(kInk, 4));
        p.setBrush(Qt::white);
        QPainterPath grin;
        grin.moveTo(30, 80);
        grin.cubicTo(48, 92, 80, 92, 98, 78);
        grin.cubicTo(90, 110, 40, 112, 30, 80);
        p.drawPath(grin);
        p.drawLine(QPointF(36, 86), QPointF(94, 84));
    }
    // Drawn last to cover anything that reaches the edge. A pen 6 wide on a path inset by 3 fills
    // exactly the outer 6 pixels.
    p.setPen(QPen(kInk, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 122, 122));
    return img;
}

// Sign-in tiles: a coloured rounded square with a pixel-font mark of our own.
QImage signInIcon(const PixelFont &font, const QColor &colour, const QString &mark)
{
    QImage img = blank(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawButton(p, QRectF(4, 4, 120, 120), colour, 26, 6);
    drawLabel(p, font, QRectF(16, 14, 96, 86), mark, 8, Qt::white, QColor(230, 236, 250));
    return img;
}

} // namespace

namespace SocialAssets
{

void generate(AssetWriter &out, const PixelFont &font)
{
    // Each name serves both as part of the file name and as the key for face(), so a new entry
    // needs its own branch there.
    for (const char *name : {"derp", "f7u12", "girl", "grandma", "happy", "poker", "rich", "troll"})
        out.png(QString("social/profile_") + name + ".png", face(name));
    out.png("social/icon_facebook.png", signInIcon(font, QColor(59, 89, 170), "F"));
    out.png("social/icon_twitter.png", signInIcon(font, QColor(40, 160, 230), "T"));
    out.png("social/icon_googleplus.png", signInIcon(font, QColor(214, 72, 54), "G+"));
}

} // namespace SocialAssets
