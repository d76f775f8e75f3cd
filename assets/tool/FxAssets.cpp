#include "FxAssets.h"

#include "AssetWriter.h"
#include "Mesh.h"
#include "ToonAtlas.h"
#include "UiKit.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace
{

const float kPi = 3.14159265f;

// Lays three stars over a soft glow, each smaller and paler than the one below. Nine points lie 40
// degrees apart, so turning the middle star by 20 degrees, from -90 to -70, puts its points in the
// gaps of the outer one.
QImage impactTexture()
{
    QImage img = UiKit::blank(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(128, 128);
    QRadialGradient glow(c, 120);
    glow.setColorAt(0.0, QColor(255, 240, 180, 200));
    glow.setColorAt(0.5, QColor(255, 150, 40, 90));
    glow.setColorAt(1.0, QColor(255, 90, 20, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 120, 120);
    p.setBrush(QColor(255, 128, 32));
    p.drawPath(UiKit::star(c, 112, 46, 9, -90));
    p.setBrush(QColor(255, 208, 64));
    p.drawPath(UiKit::star(c, 84, 38, 9, -70));
    p.setBrush(QColor(255, 250, 220));
    p.drawPath(UiKit::star(c, 52, 30, 7, -90));
    return img;
}

// White ring with gaps (it spins), tinted blue or red by the game. Each arc is a broad white
// band on a dark rim, so that it reads on a light floor (sand, a cream checker) as on a dark
// one: the tap marker is this ring too.
QImage highlightRing()
{
    QImage img = UiKit::blank(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(128, 128);
    QRadialGradient glow(c, 126);
    glow.setColorAt(0.70, QColor(255, 255, 255, 0));
    glow.setColorAt(0.84, QColor(255, 255, 255, 90));
    glow.setColorAt(1.00, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 126, 126);
    p.setBrush(Qt::NoBrush);
    const QRectF ring(c.x() - 102, c.y() - 102, 204, 204);
    p.setPen(QPen(QColor(20, 24, 40, 235), 30, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 4; ++i)
        p.drawArc(ring, (i * 90 + 10) * 16, 70 * 16);
    p.setPen(QPen(QColor(255, 255, 255, 250), 20, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 4; ++i)
        p.drawArc(ring, (i * 90 + 12) * 16, 66 * 16);
    p.setPen(QPen(QColor(20, 24, 40, 150), 8));
    p.drawEllipse(c, 80, 80);
    p.setPen(QPen(QColor(255, 255, 255, 200), 4));
    p.drawEllipse(c, 80, 80);
    return img;
}

// Target ring: ticks and arrowheads pointing inwards.
QImage shootingRing()
{
    QImage img = UiKit::blank(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(128, 128);
    p.setPen(QPen(QColor(255, 255, 255, 230), 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 110, 110);
    p.setPen(QPen(QColor(255, 255, 255, 140), 3, Qt::DashLine));
    p.drawEllipse(c, 92, 92);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 240));
    for (int i = 0; i < 4; ++i)
    {
        p.save();
        p.translate(c);
        p.rotate(i * 90.0);
        QPolygonF arrow;
        arrow << QPointF(-14, -124) << QPointF(14, -124) << QPointF(0, -96);
        p.drawPolygon(arrow);
        p.restore();
    }
    for (int i = 0; i < 4; ++i)
    {
        p.save();
        p.translate(c);
        p.rotate(45.0 + i * 90.0);
        p.drawRect(QRectF(-3, -116, 6, 14));
        p.restore();
    }
    return img;
}

// Flame tongue (base on the left) in the top half, a star burst in the bottom left quarter.
QImage flashTexture()
{
    QImage img = UiKit::blank(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Draws one flame layer, symmetrical about y = 32. The widest call gives W = 57, whose control
    // points stay within 28.5 of that line, so the flame keeps to the top 64 rows.
    auto tongue = [&](double lengthFraction, double widthFraction, const QColor &colour) {
        QPainterPath path;
        const double L = 126 * lengthFraction, W = 60 * widthFraction;
        path.moveTo(1, 32 - W * 0.3);
        path.cubicTo(L * 0.25, 32 - W * 0.5, L * 0.6, 32 - W * 0.42, L, 32);
        path.cubicTo(L * 0.6, 32 + W * 0.42, L * 0.25, 32 + W * 0.5, 1, 32 + W * 0.3);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(path);
    };
    tongue(0.98, 0.95, QColor(255, 120, 30, 170));
    tongue(0.8, 0.7, QColor(255, 190, 50, 230));
    tongue(0.55, 0.42, QColor(255, 250, 210, 255));
    // The stars have no outline because the last tongue call left the painter without a pen.
    const QPointF c(32, 96);
    p.setBrush(QColor(255, 150, 40, 200));
    p.drawPath(UiKit::star(c, 30, 12, 8));
    p.setBrush(QColor(255, 240, 190, 255));
    p.drawPath(UiKit::star(c, 18, 9, 8, -67.5f));
    return img;
}

Mesh muzzleFlash(const ToonAtlas &atlas)
{
    // Three crossed flame quads along +z (the game turns models to face forward) and a star
    // facing forward at the base; the game draws both sides of each face.
    Mesh m(atlas);
    const float length = 9.0f, half = 2.6f;
    const float flameUV[8] = {0.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; ++k)
    {
        const float a = float(k) * kPi / 3.0f;
        const Vec3 across(std::cos(a) * half, std::sin(a) * half, 0);
        const Vec3 q[4] = {-across, -across + Vec3(0, 0, length), across + Vec3(0, 0, length), across};
        m.texturedQuad(q, flameUV, false);
    }
    const float s = 2.8f;
    const Vec3 star[4] = {Vec3(-s, -s, 0.4f), Vec3(s, -s, 0.4f), Vec3(s, s, 0.4f), Vec3(-s, s, 0.4f)};
    const float starUV[8] = {0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f};
    m.texturedQuad(star, starUV, false);
    m.centreOnBounds();
    return m;
}

QImage bulletGlow()
{
    QImage img = UiKit::blank(128, 128);
    QPainter p(&img);
    QRadialGradient g(QPointF(64, 64), 62);
    g.setColorAt(0.0, QColor(255, 240, 170, 220));
    g.setColorAt(0.35, QColor(255, 190, 70, 120));
    // Alpha reaches 0 at the rim, so the circle shows no hard edge although antialiasing is not
    // switched on.
    g.setColorAt(1.0, QColor(255, 140, 30, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(64, 64), 62, 62);
    return img;
}

} // namespace

namespace FxAssets
{

void generate(AssetWriter &out)
{
    out.png("common/fx/fx_impact_texture.png", impactTexture());
    out.png("common/fx/fx_character_highlight_texture.png", highlightRing());
    out.png("common/fx/fx_character_shooting_texture.png", shootingRing());
    {
        ToonAtlas none(4, 4); // the flash maps its own texture directly
        out.obj("common/fx/fx_weapon_muzzleflash.obj", muzzleFlash(none));
        out.png("common/fx/fx_weapon_muzzleflash_texture.png", flashTexture());
    }
    {
        // A hot tracer: bright even on the side away from the light.
        ToonAtlas atlas(64, 16, 16);
        const int hot = atlas.addGradient(QColor(255, 140, 40), QColor(255, 250, 215));
        Mesh bullet(atlas);
        bullet.ellipsoid(Vec3(), Vec3(0.9f, 0.9f, 2.6f), 12, 8, hot);
        out.obj("common/fx/fx_weapon_bullet.obj", bullet);
        out.png("common/fx/fx_weapon_bullet_texture.png", atlas.render());
    }
    out.png("common/fx/fx_weapon_bullet_glow_texture.png", bulletGlow());
}

} // namespace FxAssets
