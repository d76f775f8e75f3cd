/*
 * Builds a tank as two meshes, hull and turret, that share one texture. generate() first fills the
 * atlas with plain materials and painted decals, then passes their indices to buildBody() and
 * buildTurret(), and renders the texture at the end. The track sides and the deck are drawn with
 * QPainter, lit for the direction their face points in. The heights of hull and turret depend on
 * each other, because the turret's hidden ring has to reach the hull's centre.
 */
#include "TankModels.h"

#include "AssetWriter.h"
#include "Mesh.h"
#include "ModelKit.h"
#include "ToonAtlas.h"
#include "UiKit.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

// Olive, dark olive, rubber and steel serve both as atlas materials and, through ModelKit::lit(),
// as paint in the decals, so a change here keeps painted and plain surfaces matched.
const QColor kOlive(104, 124, 58);
const QColor kOliveDark(74, 90, 42);
const QColor kRubber(52, 54, 58);
const QColor kSteel(138, 143, 150);
const QColor kKhaki(184, 164, 106);
const QColor kLamp(255, 236, 170);

// Paints one outer track side. The normal only sets the lighting, which is why left and right need
// separate decals.
void paintTrackSide(QPainter &p, const QRect &r, const Vec3 &normal)
{
    const QColor rubber = ModelKit::lit(kRubber, normal);
    const QColor steel = ModelKit::lit(kSteel, normal);
    const QColor hub = ModelKit::lit(kOliveDark, normal);
    p.fillRect(r, rubber);
    // Track links along the edge.
    p.setPen(QPen(UiKit::darker(rubber, 0.4f), 2));
    for (int x = r.left(); x < r.right(); x += 6)
    {
        p.drawLine(x, r.top(), x, r.top() + 6);
        p.drawLine(x, r.bottom() - 6, x, r.bottom());
    }
    // Road wheels, with the sprocket and idler a little higher at the ends.
    const int wheels = 5;
    const double wr = r.height() * 0.26;
    for (int i = 0; i < wheels; ++i)
    {
        // Spreads the wheels from 18% to 82% of the width. At 120 by 34 pixels they are 19.2 apart
        // and 17.7 across, so a sixth wheel would need a smaller radius.
        const double cx = r.left() + r.width() * (0.18 + 0.64 * i / (wheels - 1));
        const double cy = r.top() + r.height() * 0.58;
        p.setPen(QPen(UiKit::darker(steel, 0.5f), 2));
        p.setBrush(steel);
        p.drawEllipse(QPointF(cx, cy), wr, wr);
        p.setBrush(hub);
        p.drawEllipse(QPointF(cx, cy), wr * 0.45, wr * 0.45);
    }
    for (double fx : {0.06, 0.94})
    {
        // At 42% of the height instead of 58%, and smaller. At a width of 120 the left one is
        // centred at 7.2 with radius 6.2, so it only just stays inside the decal.
        const QPointF c(r.left() + r.width() * fx, r.top() + r.height() * 0.42);
        p.setBrush(steel);
        p.drawEllipse(c, wr * 0.7, wr * 0.7);
        p.setBrush(hub);
        p.drawEllipse(c, wr * 0.3, wr * 0.3);
    }
}

void paintDeck(QPainter &p, const QRect &r)
{
    const Vec3 up(0, 1, 0);
    p.fillRect(r, ModelKit::lit(kOlive, up));
    // Panel seams.
    p.setPen(QPen(ModelKit::lit(kOliveDark, up), 2));
    // The cross seam at 33% of the height closes off the front panel; the lengthwise seam starts
    // there and so stays clear of the emblem.
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.33), QPointF(r.right(), r.top() + r.height() * 0.33));
    p.drawLine(QPointF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.33),
               QPointF(r.left() + r.width() * 0.5, r.bottom()));
    // Emblem on the front deck (the top of the decal is the tank's front).
    const QPointF c(r.center().x(), r.top() + r.height() * 0.16);
    // With its centre at 16% and a radius of 13%, the emblem covers 3% to 29% of the height and
    // ends before the seam at 33%.
    const double rad = r.height() * 0.13;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 236, 220));
    p.drawEllipse(c, rad, rad);
    p.setBrush(ModelKit::lit(kOliveDark, up));
    p.drawPath(UiKit::star(c, float(rad * 0.85), float(rad * 0.36), 5));
    // Drawn last so that the grain also covers the seams and the emblem.
    ModelKit::grain(p, r, 11, 160, 2.0f, 26);
}

Mesh buildBody(const ToonAtlas &atlas, int olive, int oliveDark, int rubber, int steel, int lamp, int trackLeft,
               int trackRight, int deck)
{
    Mesh m(atlas);
    // Tracks: a rounded profile (seen from +x: right is -z) swept across x.
    const std::vector<std::pair<float, float>> profile = {{-6.8f, 0.0f}, {6.8f, 0.0f},  {8.3f, 1.2f},  {8.6f, 3.0f},
                                                          {7.6f, 4.6f},  {-7.6f, 4.6f}, {-8.6f, 3.0f}, {-8.3f, 1.2f}};
    for (int side : {-1, 1})
    {
        // Both tracks are swept 3.2 towards +x, from 4.0 to 7.2 and from -7.2 to -4.0, so their
        // inner faces meet the lower hull, which spans x -4 to 4.
        const float x0 = side > 0 ? 4.0f : -7.2f;
        std::vector<Vec3> loop;
        for (const auto &pt : profile)
            loop.push_back(Vec3(x0, pt.second, -pt.first));
        // Decals are passed as negative numbers to keep them apart from material indices; the
        // added 1 lets decal 0 be negative too.
        const int outer = -((side > 0 ? trackRight : trackLeft) + 1);
        // The sweep begins on the outside of the left track but ends on the outside of the right
        // one, so the two end faces swap their materials.
        m.prism(loop, Vec3(3.2f, 0, 0), rubber, side > 0 ? rubber : outer, side > 0 ? outer : rubber);
    }
    // Hull: sloped sides, the deck carries the emblem.
    const float by = 4.0f, ty = 6.0f;
    // The negative shift moves the top face back: the front slopes over 8.2 - 5.2 = 3.0 and the
    // rear over only 8.2 - 6.8 = 1.4.
    const float bw = 14.8f, bd = 16.4f, tw = 12.4f, td = 12.0f, shift = -0.8f;
    const Vec3 b0(-bw / 2, by, bd / 2), b1(bw / 2, by, bd / 2), b2(bw / 2, by, -bd / 2), b3(-bw / 2, by, -bd / 2);
    const Vec3 t0(-tw / 2, ty, td / 2 + shift), t1(tw / 2, ty, td / 2 + shift), t2(tw / 2, ty, -td / 2 + shift),
        t3(-tw / 2, ty, -td / 2 + shift);
    // The corners of each hull face run counter-clockwise seen from outside. Keep that order when
    // editing, since it decides which way a face points.
    m.polygon({b0, b1, t1, t0}, olive);
    m.polygon({b1, b2, t2, t1}, olive);
    m.polygon({b2, b3, t3, t2}, olive);
    m.polygon({b3, b0, t0, t3}, olive);
    m.polygon({b3, b2, b1, b0}, oliveDark);
    // Starts at the front left corner, with the width running to +x and the height towards the
    // rear, which puts the emblem at the front.
    m.polygonDecal({t0, t1, t2, t3}, deck, t0, t1 - t0, t3 - t0); // decal top = front
    // Lower hull between the tracks.
    m.box(Vec3(0, 2.6f, 0), Vec3(8.0f, 2.8f, 15.2f), oliveDark);
    // Headlights and exhausts.
    for (int side : {-1, 1})
    {
        m.box(Vec3(side * 5.0f, 4.75f, 7.75f), Vec3(1.1f, 0.6f, 0.5f), lamp);
        m.cylinder(Vec3(side * 3.0f, 4.4f, -7.9f), Vec3(0, 0, -1.1f), 0.45f, 0.45f, 8, steel, rubber);
    }
    // The hull reaches from y 0 to 6, so its centre is at 3.0; buildTurret() relies on that half
    // height.
    m.centreOnBounds();
    return m;
}

// Here y = 0 is the height of the hull's deck, and the ring goes down to -3.0. With the turret's
// lower end at the hull's centre, that 3.0 puts y = 0 exactly on the deck. If the hull's height
// changes, the ring must become half of the new height.
Mesh buildTurret(const ToonAtlas &atlas, int olive, int oliveDark, int steel, int khaki, int rubber)
{
    Mesh m(atlas);
    // Ring under the turret, hidden inside the hull: as deep as half the hull is high, because the
    // game lifts the turret by half its own height above the hull's centre.
    m.cylinder(Vec3(0, -3.0f, 0), Vec3(0, 3.0f, 0), 3.0f, 3.0f, 8, oliveDark, oliveDark, false);
    // Faceted turret.
    m.lathe(Vec3(0, 0, 0), {{4.2f, 0.0f}, {4.35f, 0.4f}, {4.0f, 2.4f}, {3.1f, 3.2f}}, 8, olive, olive, true, 1.12f);
    // Mantlet and barrel (the muzzle is the turret's foremost point).
    m.box(Vec3(0, 1.5f, 4.35f), Vec3(2.8f, 1.9f, 1.6f), oliveDark);
    // Starts inside the mantlet, whose front is at z 5.15, and ends at 9.6 inside the muzzle,
    // which begins at 9.4, so neither joint shows a gap.
    m.cylinder(Vec3(0, 1.5f, 5.0f), Vec3(0, 0, 4.6f), 0.55f, 0.55f, 10, steel, steel);
    m.cylinder(Vec3(0, 1.5f, 9.4f), Vec3(0, 0, 1.2f), 0.85f, 0.85f, 10, oliveDark, rubber);
    // Bustle and stowage rack behind.
    m.box(Vec3(0, 1.6f, -4.6f), Vec3(5.6f, 2.4f, 2.6f), olive);
    m.box(Vec3(0, 1.35f, -6.9f), Vec3(6.2f, 1.5f, 2.2f), khaki);
    // The bands share the rack's centre but are 0.2 taller and deeper, so they stand out by 0.1
    // above, below and behind it.
    for (int side : {-1, 1})
        m.box(Vec3(side * 2.0f, 1.35f, -6.9f), Vec3(0.5f, 1.7f, 2.4f), oliveDark);
    // Commander's cupola and a short antenna.
    m.lathe(Vec3(-1.6f, 3.0f, -0.8f), {{1.2f, 0.0f}, {1.2f, 0.7f}, {0.9f, 0.95f}}, 8, oliveDark, olive, true);
    // The antenna's tip at y 5.2 is the turret's highest point and so sets its total height and
    // where its centre falls.
    m.beam(Vec3(2.0f, 3.0f, -3.0f), Vec3(2.0f, 5.2f, -3.0f), 0.18f, 0.18f, rubber);
    m.centreOnBounds();
    return m;
}

} // namespace

namespace TankModels
{

void generate(AssetWriter &out)
{
    ToonAtlas atlas(256, 256);
    const int olive = atlas.addMaterial(kOlive, 0.3f);
    const int oliveDark = atlas.addMaterial(kOliveDark, 0.2f);
    const int rubber = atlas.addMaterial(kRubber, 0.1f);
    const int steel = atlas.addMaterial(kSteel, 0.6f);
    const int khaki = atlas.addMaterial(kKhaki, 0.2f);
    const int lamp = atlas.addMaterial(kLamp, 0.8f);
    // The right side faces +x and the left side -x, matching the sides on which buildBody() uses
    // the two decals.
    const int trackRight = atlas.addDecal(120, 34,
                                          [](QPainter &p, const QRect &r) { paintTrackSide(p, r, Vec3(1, 0, 0)); });
    const int trackLeft = atlas.addDecal(120, 34,
                                         [](QPainter &p, const QRect &r) { paintTrackSide(p, r, Vec3(-1, 0, 0)); });
    const int deck = atlas.addDecal(100, 96, [](QPainter &p, const QRect &r) { paintDeck(p, r); });
    if (!atlas.fits())
        out.fail("tank texture layout does not fit");

    const QString dir = "tanks/bots/tank/";
    out.objWithFar(
        dir + "tank_body.obj",
        [&] { return buildBody(atlas, olive, oliveDark, rubber, steel, lamp, trackLeft, trackRight, deck); }, true,
        AssetWriter::kCharacterFarBelowPixels);
    out.objWithFar(
        dir + "tank_head.obj", [&] { return buildTurret(atlas, olive, oliveDark, steel, khaki, rubber); }, true,
        AssetWriter::kCharacterFarBelowPixels);
    // One texture for both meshes, so hull and turret must be built from this same atlas.
    out.png(dir + "tank_texture.png", atlas.render());
}

} // namespace TankModels
