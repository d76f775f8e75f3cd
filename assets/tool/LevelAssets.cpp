#include "LevelAssets.h"

#include "AssetWriter.h"
#include "Mesh.h"
#include "Noise.h"
#include "Rng.h"
#include "ToonAtlas.h"
#include "UiKit.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace
{

const int kFloor = 2048;
// The arena's walls stand at 80% of the floor's half size: the playable square runs from 10%
// to 90% of the texture. The floors mark that line, since the walls themselves are invisible.
const double kWallLow = 0.1 * kFloor, kWallHigh = 0.9 * kFloor;

// Blends from a to b. Clamping t lets callers pass raw noise expressions that fall below 0 or
// above 1, which then give plain a or plain b. The result is opaque, whatever alpha the inputs
// had.
QRgb mixRgb(QRgb a, QRgb b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return qRgb(int(qRed(a) + (qRed(b) - qRed(a)) * t), int(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                int(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

// The limits are 204.8 and 1843.2, so pixels 205 to 1843 count as inside on both axes.
bool outsideWalls(int x, int y)
{
    return x < kWallLow || x >= kWallHigh || y < kWallLow || y >= kWallHigh;
}

// Hazard band along the wall line.
void wallBand(QPainter &p, const QColor &a, const QColor &b, double width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer(kWallLow - width / 2, kWallLow - width / 2, kWallHigh - kWallLow + width,
                       kWallHigh - kWallLow + width);
    QPainterPath band;
    band.addRect(outer);
    band.addRect(outer.adjusted(width, width, -width, -width));
    p.setClipPath(band);
    p.fillRect(outer, a);
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    for (double d = -kFloor; d < 2 * kFloor; d += width * 2)
    {
        QPolygonF stripe;
        stripe << QPointF(d, 0) << QPointF(d + width, 0) << QPointF(d + width + kFloor, kFloor)
               << QPointF(d + kFloor, kFloor);
        p.drawPolygon(stripe);
    }
    p.setClipping(false);
    p.setPen(QPen(UiKit::kInk, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer);
    p.drawRect(outer.adjusted(width, width, -width, -width));
    p.restore();
}

QImage tanksFloor()
{
    QImage img(kFloor, kFloor, QImage::Format_ARGB32);
    const Noise large(11), fine(12), patches(13);
    const QRgb sandLight = qRgb(196, 174, 124), sandDark = qRgb(160, 136, 92), grass = qRgb(128, 134, 70);
    for (int y = 0; y < kFloor; ++y)
    {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kFloor; ++x)
        {
            const float n = large.fbm(x / 260.0f, y / 260.0f, 4);
            const float f = fine.value(x / 6.0f, y / 6.0f);
            QRgb c = mixRgb(sandDark, sandLight, n * 1.2f - 0.1f + (f - 0.5f) * 0.25f);
            const float g = patches.fbm(x / 120.0f, y / 120.0f, 3);
            if (g > 0.62f)
                c = mixRgb(c, grass, std::min(1.0f, (g - 0.62f) * 6.0f) * (0.7f + 0.3f * f));
            if (outsideWalls(x, y))
                c = mixRgb(c, qRgb(92, 84, 66), 0.55f);
            row[x] = c;
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Tyre tracks crossing the field.
    Rng rng(5);
    for (int t = 0; t < 6; ++t)
    {
        QPainterPath path;
        QPointF a(rng.range(0, kFloor), 0), b(rng.range(0, kFloor), kFloor);
        if (t % 2)
        {
            a = QPointF(0, rng.range(0, kFloor));
            b = QPointF(kFloor, rng.range(0, kFloor));
        }
        path.moveTo(a);
        path.cubicTo(QPointF(rng.range(0, kFloor), rng.range(0, kFloor)),
                     QPointF(rng.range(0, kFloor), rng.range(0, kFloor)), b);
        for (double off : {-22.0, 22.0})
        {
            p.save();
            p.translate(off, off * 0.3);
            p.setPen(QPen(QColor(110, 92, 62, 70), 16, Qt::DashLine, Qt::FlatCap));
            p.drawPath(path);
            p.restore();
        }
    }
    // Pebbles.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 1400; ++i)
    {
        const double s = rng.range(3, 9);
        p.setBrush(rng.unit() < 0.5f ? QColor(120, 108, 90, 200) : QColor(225, 210, 175, 200));
        p.drawEllipse(QPointF(rng.range(0, kFloor), rng.range(0, kFloor)), s, s * 0.7);
    }
    // Survey grid every 50 units and a centre mark.
    p.setPen(QPen(QColor(90, 80, 56, 46), 3));
    for (int i = 1; i < 10; ++i)
    {
        const double v = kFloor * i / 10.0;
        p.drawLine(QPointF(v, kWallLow), QPointF(v, kWallHigh));
        p.drawLine(QPointF(kWallLow, v), QPointF(kWallHigh, v));
    }
    p.setPen(QPen(QColor(245, 236, 210, 120), 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(kFloor / 2.0, kFloor / 2.0), 150, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 236, 210, 110));
    p.drawPath(UiKit::star(QPointF(kFloor / 2.0, kFloor / 2.0), 120, 48, 5));
    wallBand(p, QColor(86, 98, 52), QColor(226, 190, 60), 40);
    return img;
}

QImage dedaduzFloor()
{
    QImage img(kFloor, kFloor, QImage::Format_ARGB32);
    const Noise wear(21);
    const int tile = 128;
    const QRgb mint = qRgb(176, 222, 206), cream = qRgb(246, 236, 214), grout = qRgb(210, 200, 182);
    for (int y = 0; y < kFloor; ++y)
    {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kFloor; ++x)
        {
            const bool odd = ((x / tile) + (y / tile)) % 2;
            QRgb c = odd ? mint : cream;
            if (x % tile < 3 || y % tile < 3)
                c = grout;
            const float w = wear.fbm(x / 180.0f, y / 180.0f, 4);
            c = mixRgb(c, qRgb(200, 180, 150), (w - 0.45f) * 0.6f);
            // Soft sheen across each tile.
            const float sheen = float((x % tile) + (tile - y % tile)) / float(2 * tile);
            c = mixRgb(c, qRgb(255, 255, 255), std::max(0.0f, sheen - 0.75f) * 0.6f);
            if (outsideWalls(x, y))
                c = mixRgb(c, qRgb(120, 70, 60), 0.5f);
            row[x] = c;
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Ketchup and mustard splats.
    Rng rng(8);
    for (int i = 0; i < 18; ++i)
    {
        const QPointF c(rng.range(kWallLow, kWallHigh), rng.range(kWallLow, kWallHigh));
        const QColor colour = i % 2 ? QColor(214, 50, 40, 120) : QColor(240, 190, 40, 120);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(
            UiKit::star(c, float(rng.range(30, 60)), float(rng.range(18, 30)), 7 + i % 4, float(rng.range(0, 90))));
        for (int k = 0; k < 5; ++k)
            p.drawEllipse(c + QPointF(rng.range(-90, 90), rng.range(-90, 90)), 8, 8);
    }
    // Centre: a big plate.
    const QPointF centre(kFloor / 2.0, kFloor / 2.0);
    p.setBrush(QColor(255, 255, 255, 90));
    p.setPen(QPen(QColor(214, 60, 50, 120), 14));
    p.drawEllipse(centre, 200, 200);
    p.setPen(QPen(QColor(214, 60, 50, 80), 6));
    p.drawEllipse(centre, 160, 160);
    wallBand(p, QColor(214, 48, 44), QColor(250, 244, 230), 40);
    return img;
}

QImage androidsFloor()
{
    QImage img(kFloor, kFloor, QImage::Format_ARGB32);
    const Noise grime(31);
    const int panel = 256;
    for (int y = 0; y < kFloor; ++y)
    {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kFloor; ++x)
        {
            const int px = x % panel, py = y % panel;
            const float g = grime.fbm(x / 140.0f, y / 140.0f, 4);
            QRgb c = mixRgb(qRgb(52, 60, 78), qRgb(74, 84, 104), g);
            // Brushed panels: a faint diagonal grain alternating per panel.
            if (((x / panel) + (y / panel)) % 2)
                c = mixRgb(c, qRgb(86, 96, 118), 0.25f);
            if (px < 5 || py < 5)
                c = qRgb(28, 32, 44);
            else if (px < 8 || py < 8)
                c = mixRgb(c, qRgb(120, 130, 150), 0.5f);
            if (outsideWalls(x, y))
                c = mixRgb(c, qRgb(16, 18, 28), 0.55f);
            row[x] = c;
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Bolts in the panel corners.
    p.setPen(Qt::NoPen);
    for (int y = 0; y < kFloor; y += panel)
        for (int x = 0; x < kFloor; x += panel)
            for (QPointF o :
                 {QPointF(24, 24), QPointF(panel - 24, 24), QPointF(24, panel - 24), QPointF(panel - 24, panel - 24)})
            {
                p.setBrush(QColor(30, 34, 46));
                p.drawEllipse(QPointF(x, y) + o, 9, 9);
                p.setBrush(QColor(140, 150, 170));
                p.drawEllipse(QPointF(x, y) + o + QPointF(-2, -2), 5, 5);
            }
    // Glowing circuit traces between the panels.
    Rng rng(3);
    for (int i = 0; i < 40; ++i)
    {
        QPainterPath trace;
        QPointF at(std::round(rng.range(kWallLow, kWallHigh) / 32) * 32,
                   std::round(rng.range(kWallLow, kWallHigh) / 32) * 32);
        trace.moveTo(at);
        for (int k = 0; k < 4; ++k)
        {
            const double len = rng.range(60, 260);
            const int dir = rng.below(4);
            at += dir == 0   ? QPointF(len, 0)
                  : dir == 1 ? QPointF(-len, 0)
                  : dir == 2 ? QPointF(0, len)
                             : QPointF(0, -len);
            at.setX(std::clamp(at.x(), kWallLow + 40, kWallHigh - 40));
            at.setY(std::clamp(at.y(), kWallLow + 40, kWallHigh - 40));
            trace.lineTo(at);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(60, 220, 240, 50), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(trace);
        p.setPen(QPen(QColor(120, 240, 255, 170), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(trace);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 250, 255, 200));
        p.drawEllipse(at, 9, 9);
    }
    const QPointF centre(kFloor / 2.0, kFloor / 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(80, 230, 250, 120), 10));
    p.drawEllipse(centre, 190, 190);
    p.setPen(QPen(QColor(80, 230, 250, 70), 26));
    p.drawEllipse(centre, 120, 120);
    wallBand(p, QColor(34, 40, 56), QColor(70, 230, 240), 40);
    return img;
}

// Drifting motes: crossed little squares scattered over a 2 x 2 square, 0.02 to 0.1 high (the
// game scales the layer to the floor's width and turns two copies slowly).
void particles(AssetWriter &out)
{
    ToonAtlas none(4, 4);
    Mesh m(none);
    Rng rng(77);
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < 110; ++i)
    {
        Vec3 c(rng.range(-1.0f, 1.0f), rng.range(0.02f, 0.1f), rng.range(-1.0f, 1.0f));
        if (i == 0)
            c.x = -0.996f; // span the full width
        if (i == 1)
            c.x = 0.996f;
        const float s = rng.range(0.002f, 0.0035f);
        const Vec3 qa[4] = {c + Vec3(-s, -s, 0), c + Vec3(s, -s, 0), c + Vec3(s, s, 0), c + Vec3(-s, s, 0)};
        const Vec3 qb[4] = {c + Vec3(0, -s, s), c + Vec3(0, -s, -s), c + Vec3(0, s, -s), c + Vec3(0, s, s)};
        const Vec3 qc[4] = {c + Vec3(-s, 0, s), c + Vec3(s, 0, s), c + Vec3(s, 0, -s), c + Vec3(-s, 0, -s)};
        m.texturedQuad(qa, uv, true);
        m.texturedQuad(qb, uv, true);
        m.texturedQuad(qc, uv, true);
    }
    out.obj("common/levels/level_particles.obj", m);
    QImage dot = UiKit::blank(64, 64);
    QPainter p(&dot);
    QRadialGradient g(QPointF(32, 32), 30);
    g.setColorAt(0.0, QColor(255, 246, 220, 170));
    g.setColorAt(0.4, QColor(255, 236, 200, 80));
    g.setColorAt(1.0, QColor(255, 230, 190, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(32, 32), 30, 30);
    p.end();
    out.png("common/levels/level_particles_diffuse.png", dot);
}

// Barricade: a steel hedgehog in a ring of sandbags, wrapped in a coil of barbed wire. Its
// footprint is square because the arena turns level objects a quarter round. The game rests a
// level object on the floor only when its height is half its width (it lifts the object by its
// box's half size and lowers the model by half its scaled height), so the mesh has that shape.
Mesh barbedWireMesh(const ToonAtlas &atlas, int bag, int bagDark, int steel, int wire)
{
    const float kPi = 3.14159265f;
    Mesh m(atlas);
    for (int i = 0; i < 8; ++i)
    {
        const float a = 2.0f * kPi * (float(i) + 0.5f) / 8.0f;
        Mesh sack(atlas);
        sack.ellipsoid(Vec3(0, 0.32f, 0), Vec3(0.7f, 0.34f, 0.42f), 10, 6, i % 2 ? bag : bagDark, true);
        m.append(sack, Mat3::rotY(a * 180.0f / kPi + 90.0f), Vec3(2.0f * std::cos(a), 0, -2.0f * std::sin(a)));
    }
    // Hedgehog: three beams crossing at one point, each tipped to a different side.
    const Vec3 centre(0, 1.45f, 0);
    for (int k = 0; k < 3; ++k)
    {
        const float a = 2.0f * kPi * float(k) / 3.0f;
        const Vec3 dir = Vec3(std::cos(a) * 0.72f, 0.7f, -std::sin(a) * 0.72f).normalized();
        m.beam(centre - dir * 2.05f, centre + dir * 2.05f, 0.32f, 0.32f, steel);
    }
    // Coil round the hedgehog: a helix bent into a ring, with barbs. Its pieces join end to end
    // round the ring, so their ends are hidden and left out (a third of the coil's triangles).
    // The far variant takes as few pieces a turn as keep a turn's outline within its tolerance,
    // the barbs staying where they are (every fortieth of the ring).
    const float ringRadius = 2.55f, coilRadius = 0.42f, coilHeight = 0.95f;
    const int turns = 22, barbs = 40;
    const int perTurn = Mesh::roundSegments(16, coilRadius);
    const int steps = perTurn >= 16 ? 360 : std::max(1, (perTurn * turns + barbs / 2) / barbs) * barbs;
    Vec3 prev;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        const float a = t * 2.0f * kPi, turn = t * 2.0f * kPi * float(turns);
        const Vec3 radial(std::cos(a), 0, -std::sin(a));
        const Vec3 pt = radial * (ringRadius + coilRadius * std::cos(turn)) +
                        Vec3(0, coilHeight + coilRadius * std::sin(turn), 0);
        if (i > 0)
            m.beam(prev, pt, 0.06f, 0.06f, wire, false);
        if (i % (steps / barbs) == 0)
            m.beam(pt - Vec3(0, 0.12f, 0), pt + Vec3(0, 0.12f, 0), 0.05f, 0.05f, wire);
        prev = pt;
    }
    Vec3 mn, mx;
    m.bounds(mn, mx);
    m.stretch(Vec3(1.0f, ((mx.x - mn.x) * 0.5f) / (mx.y - mn.y), 1.0f));
    m.centreOnBounds();
    return m;
}

void barbedWire(AssetWriter &out)
{
    ToonAtlas atlas(128, 64, 12);
    const int bag = atlas.addMaterial(QColor(196, 170, 116), 0.2f);
    const int bagDark = atlas.addMaterial(QColor(160, 136, 90), 0.2f);
    const int steel = atlas.addMaterial(QColor(92, 96, 104), 0.6f);
    const int wire = atlas.addMaterial(QColor(150, 154, 160), 0.8f);
    out.objWithFar(
        "common/levels/barbedwire.obj", [&] { return barbedWireMesh(atlas, bag, bagDark, steel, wire); }, false,
        AssetWriter::kLevelFarBelowPixels);
    out.png("common/levels/barbedwire_diffuse.png", atlas.render());
}

// First-aid case: green with a white cross on top and front, and a handle.
void healthPack(AssetWriter &out)
{
    ToonAtlas atlas(128, 64, 12);
    const int green = atlas.addMaterial(QColor(46, 170, 84), 0.6f);
    const int white = atlas.addMaterial(QColor(250, 250, 245), 0.7f);
    const int dark = atlas.addMaterial(QColor(34, 60, 44), 0.4f);
    Mesh m(atlas);
    m.box(Vec3(0, 1.3f, 0), Vec3(4.0f, 2.6f, 3.0f), green);
    m.box(Vec3(0, 1.3f, 0), Vec3(4.08f, 0.25f, 3.08f), dark); // lid seam
    // Crosses, slightly raised.
    m.box(Vec3(0, 2.63f, 0), Vec3(2.0f, 0.08f, 0.62f), white);
    m.box(Vec3(0, 2.63f, 0), Vec3(0.62f, 0.08f, 2.0f), white);
    m.box(Vec3(0, 1.3f, 1.53f), Vec3(1.5f, 0.48f, 0.08f), white);
    m.box(Vec3(0, 1.3f, 1.53f), Vec3(0.48f, 1.5f, 0.08f), white);
    m.box(Vec3(0, 1.3f, -1.53f), Vec3(1.5f, 0.48f, 0.08f), white);
    m.box(Vec3(0, 1.3f, -1.53f), Vec3(0.48f, 1.5f, 0.08f), white);
    // Handle.
    m.beam(Vec3(-0.9f, 2.6f, 0), Vec3(-0.7f, 3.2f, 0), 0.24f, 0.3f, dark);
    m.beam(Vec3(0.9f, 2.6f, 0), Vec3(0.7f, 3.2f, 0), 0.24f, 0.3f, dark);
    m.beam(Vec3(-0.75f, 3.2f, 0), Vec3(0.75f, 3.2f, 0), 0.3f, 0.3f, dark);
    m.centreOnBounds();
    out.obj("common/pickups/healthpack.obj", m);
    out.png("common/pickups/healthpack_diffuse.png", atlas.render());
}

} // namespace

namespace LevelAssets
{

void generate(AssetWriter &out)
{
    out.png("tanks/levels/level_tanks_texture.png", tanksFloor());
    out.png("dedaduz/levels/level_dedaduz_texture.png", dedaduzFloor());
    out.png("androids/levels/level_androids_texture.png", androidsFloor());
    // The props write their own mesh and texture, unlike the floors, which return an image to be
    // written here.
    particles(out);
    barbedWire(out);
    healthPack(out);
}

} // namespace LevelAssets
