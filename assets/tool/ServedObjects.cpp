/*
 * Builds four level objects, each as a mesh with its own small texture atlas, and hands both to
 * the AssetWriter. Every builder follows the same order: register materials or decals in the
 * atlas, add geometry that refers to them by index, call finish() to fix the proportions, then
 * write the model and the rendered atlas. The paint functions bake shading into the decals by
 * lighting their colours for a given normal.
 */
#include "ServedObjects.h"

#include "AssetWriter.h"
#include "Mesh.h"
#include "ModelKit.h"
#include "Rng.h"
#include "ToonAtlas.h"
#include "UiKit.h"

#include <QPainter>
#include <cmath>

namespace
{

// Level objects rest on the floor only when their height is half their width (the game lifts
// the object by half its box and lowers the model by half its scaled height).
void finish(Mesh &m)
{
    // Only y is scaled, to half the x extent; depth along z plays no part. A mesh 2.04 wide and 1
    // high is stretched by 1.02. The geometry must be complete and have some height, since the
    // factor divides by it, and centring comes last so that it uses the stretched bounds.
    Vec3 mn, mx;
    m.bounds(mn, mx);
    m.stretch(Vec3(1.0f, ((mx.x - mn.x) * 0.5f) / (mx.y - mn.y), 1.0f));
    m.centreOnBounds();
}

void paintCrateFace(QPainter &p, const QRect &r, const Vec3 &normal)
{
    const QColor plank = ModelKit::lit(QColor(196, 146, 84), normal);
    const QColor frame = ModelKit::lit(QColor(146, 100, 54), normal);
    p.fillRect(r, plank);
    // Three seams at the quarter heights make four planks. They run the full width because the
    // frame painted next covers their ends.
    p.setPen(QPen(UiKit::darker(plank, 0.3f), 2));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 4.0),
                   QPointF(r.right(), r.top() + r.height() * i / 4.0));
    const double b = r.width() * 0.12;
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), b));
    p.drawRect(QRectF(r.left(), r.bottom() - b, r.width(), b));
    p.drawRect(QRectF(r.left(), r.top(), b, r.height()));
    p.drawRect(QRectF(r.right() - b, r.top(), b, r.height()));
    // A diagonal bar from the lower left to the upper right, its ends tucked into the inner
    // corners of the frame. On a face 60 pixels wide, b is 7.2.
    QPolygonF brace;
    brace << QPointF(r.left() + b, r.bottom() - b * 1.6) << QPointF(r.left() + b * 1.6, r.bottom() - b)
          << QPointF(r.right() - b, r.top() + b * 1.6) << QPointF(r.right() - b * 1.6, r.top() + b);
    p.drawPolygon(brace);
    p.setPen(QPen(UiKit::darker(frame, 0.4f), 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its path, so the inset of 1 keeps the stroke within r and
    // off neighbouring parts of the atlas.
    p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
}

void crate(AssetWriter &out)
{
    ToonAtlas atlas(256, 128, 12);
    const int top = atlas.addDecal(60, 60, [](QPainter &p, const QRect &r) { paintCrateFace(p, r, Vec3(0, 1, 0)); });
    const int lit = atlas.addDecal(60, 60,
                                   [](QPainter &p, const QRect &r) { paintCrateFace(p, r, Vec3(-0.5f, 0, 0.8f)); });
    const int dim = atlas.addDecal(60, 60,
                                   [](QPainter &p, const QRect &r) { paintCrateFace(p, r, Vec3(0.7f, 0, -0.7f)); });
    // Decal d is passed as -(d + 1), which keeps decal 0 apart from material 0: indices 0, 1 and 2
    // become -1, -2 and -3.
    const int faces[6] = {-(dim + 1), -(lit + 1), -(top + 1), -(dim + 1), -(lit + 1), -(dim + 1)};
    Mesh m(atlas);
    m.box(Vec3(-0.52f, 0.5f, 0), Vec3(1.0f, 1.0f, 1.0f), faces);
    // The two crates leave a gap of 0.04 at x = 0, and the small z offset keeps their fronts from
    // lining up.
    m.box(Vec3(0.52f, 0.5f, 0.06f), Vec3(1.0f, 1.0f, 1.0f), faces);
    finish(m);
    out.servedObj("crate.obj", m);
    out.servedPng("crate_diffuse.png", atlas.render());
}

void barrels(AssetWriter &out)
{
    ToonAtlas atlas(128, 64, 12);
    const int red = atlas.addMaterial(QColor(200, 54, 44), 0.6f);
    const int blue = atlas.addMaterial(QColor(46, 104, 190), 0.6f);
    const int rim = atlas.addMaterial(QColor(150, 156, 166), 0.7f);
    const int band = atlas.addMaterial(QColor(250, 200, 40), 0.5f);
    Mesh m(atlas);
    const float r = 0.45f, h = 1.35f;
    for (int i = 0; i < 3; ++i)
    {
        // Centres fall at x = -0.92, 0 and 0.92, with the middle barrel set 0.15 further along z.
        const Vec3 c(-0.92f + 0.92f * float(i), 0, (i == 1) ? 0.1f : -0.05f);
        const int body = i == 1 ? blue : red;
        m.lathe(c,
                {{r * 0.92f, 0.0f},
                 {r, 0.08f},
                 {r, h * 0.3f},
                 {r * 1.04f, h * 0.33f},
                 {r, h * 0.36f},
                 {r, h * 0.64f},
                 {r * 1.04f, h * 0.67f},
                 {r, h * 0.7f},
                 {r, h - 0.08f},
                 {r * 0.92f, h}},
                16, body, rim);
        // The band is 1% wider than the body so that it does not share a surface with it, and lies
        // on the straight stretch between the two ribs.
        m.lathe(c, {{r * 1.01f, h * 0.44f}, {r * 1.01f, h * 0.56f}}, 16, band, -1);
        m.cylinder(c + Vec3(0.2f, h, 0.1f), Vec3(0, 0.05f, 0), 0.08f, 0.08f, 8, rim, rim);
    }
    finish(m);
    out.servedObj("barrel.obj", m);
    out.servedPng("barrel_diffuse.png", atlas.render());
}

void rock(AssetWriter &out)
{
    ToonAtlas atlas(128, 64, 12);
    const int stone = atlas.addMaterial(QColor(140, 136, 128), 0.2f);
    const int stoneWarm = atlas.addMaterial(QColor(156, 140, 118), 0.2f);
    const int moss = atlas.addMaterial(QColor(104, 128, 70), 0.1f);
    Mesh m(atlas);
    m.ellipsoid(Vec3(-0.35f, 0.45f, 0.0f), Vec3(0.85f, 0.6f, 0.75f), 9, 6, stone, true);
    m.ellipsoid(Vec3(0.55f, 0.35f, 0.15f), Vec3(0.6f, 0.42f, 0.55f), 8, 5, stoneWarm, true);
    m.ellipsoid(Vec3(0.1f, 0.25f, -0.45f), Vec3(0.5f, 0.32f, 0.4f), 7, 5, stone, true);
    m.ellipsoid(Vec3(-0.5f, 0.95f, 0.05f), Vec3(0.45f, 0.12f, 0.4f), 7, 4, moss, true);
    // Comes before finish(), which has to measure the final, uneven shape.
    m.roughen(9, 0.09f);
    finish(m);
    out.servedObj("rock.obj", m);
    out.servedPng("rock_diffuse.png", atlas.render());
}

void paintHazard(QPainter &p, const QRect &r, const Vec3 &normal)
{
    const QColor concrete = ModelKit::lit(QColor(176, 176, 168), normal);
    p.fillRect(r, concrete);
    const QRectF band(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.32);
    p.save();
    // The slanted stripes start left of the face and overrun its right edge, so they are clipped
    // to the band. restore() lifts the clip before the grain goes over the whole face.
    p.setClipRect(band);
    p.fillRect(band, ModelKit::lit(QColor(250, 196, 30), normal));
    p.setPen(Qt::NoPen);
    p.setBrush(ModelKit::lit(QColor(40, 40, 44), normal));
    // A stripe is 0.6 band heights wide and repeats every 1.2, so dark and yellow are equally
    // broad. Starting one band height early fills the left corner, because the tops lean to the
    // right.
    for (double x = r.left() - band.height(); x < r.right(); x += band.height() * 1.2)
    {
        QPolygonF s;
        s << QPointF(x, band.bottom()) << QPointF(x + band.height() * 0.6, band.bottom())
          << QPointF(x + band.height() * 1.2, band.top()) << QPointF(x + band.height() * 0.6, band.top());
        p.drawPolygon(s);
    }
    p.restore();
    ModelKit::grain(p, r, 4, 140, 2.0f, 30);
}

void wallBlock(AssetWriter &out)
{
    ToonAtlas atlas(256, 128, 12);
    const int concrete = atlas.addMaterial(QColor(176, 176, 168), 0.2f);
    const int front = atlas.addDecal(120, 40, [](QPainter &p, const QRect &r) { paintHazard(p, r, Vec3(0, 0.2f, 1)); });
    const int back = atlas.addDecal(120, 40, [](QPainter &p, const QRect &r) { paintHazard(p, r, Vec3(0, 0.2f, -1)); });
    Mesh m(atlas);
    // Jersey barrier profile: wide foot, sloped faces, narrow top.
    m.box(Vec3(0, 0.12f, 0), Vec3(2.0f, 0.24f, 0.8f), concrete);
    const Vec3 b0(-1, 0.24f, 0.4f), b1(1, 0.24f, 0.4f), t0(-1, 1.0f, 0.16f), t1(1, 1.0f, 0.16f);
    const Vec3 b2(1, 0.24f, -0.4f), b3(-1, 0.24f, -0.4f), t2(1, 1.0f, -0.16f), t3(-1, 1.0f, -0.16f);
    // The last three arguments are the picture's top left corner, its direction across and its
    // direction down. The back starts from t2, on the +x side, so that it is not mirrored when
    // seen from behind.
    m.polygonDecal({b0, b1, t1, t0}, front, t0, t1 - t0, b0 - t0);
    m.polygonDecal({b2, b3, t3, t2}, back, t2, t3 - t2, b2 - t2);
    m.polygon({t0, t1, t2, t3}, concrete);
    m.polygon({b1, b2, t2, t1}, concrete);
    m.polygon({b3, b0, t0, t3}, concrete);
    // The block is already 2 wide and 1 high, so the stretch factor is 1 and only the centring
    // changes it.
    finish(m);
    out.servedObj("wallblock.obj", m);
    out.servedPng("wallblock_diffuse.png", atlas.render());
}

} // namespace

namespace ServedObjects
{

void generate(AssetWriter &out)
{
    crate(out);
    barrels(out);
    rock(out);
    wallBlock(out);
}

} // namespace ServedObjects
