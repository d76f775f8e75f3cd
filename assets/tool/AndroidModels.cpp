/*
 * Models three robots from simple solids and saves their meshes and textures through AssetWriter.
 * Each generator registers colours in a ToonAtlas, passes the returned indices to the Mesh calls,
 * and saves one diffuse texture shared by the body, head and weapon meshes; a screen gets an atlas
 * and texture of its own. Parts are built inside lambdas because objWithFar runs a builder twice,
 * once fine and once coarse. Each part is centred on its bounds before saving, since CharacterRig
 * places parts by the size of their boxes, and the file names must match the ones it loads.
 */
#include "AndroidModels.h"

#include "AssetWriter.h"
#include "Mesh.h"
#include "ModelKit.h"
#include "ToonAtlas.h"
#include "UiKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <functional>

namespace
{

const float kPi = 3.14159265f;

// Rounded rectangle in the xy plane, counter-clockwise seen from +z.
std::vector<Vec3> roundedLoop(float w, float h, float r, int cornerSegments, float cx, float cy, float z)
{
    std::vector<Vec3> loop;
    // Centres of the corner arcs. r must not exceed half the shorter side, or hx or hy turns
    // negative and the arcs cross. The iBot body, 4.0 by 5.2 with r 0.9, gets centres at x ±1.1
    // and y ±1.7.
    const float hx = w * 0.5f - r, hy = h * 0.5f - r;
    // Each row holds an arc's centre and its start angle. The start angles rise by 90 degrees per
    // row, which keeps the loop counter-clockwise from the lower right corner to the lower left.
    const float corners[4][3] = {{hx, -hy, -90.0f}, {hx, hy, 0.0f}, {-hx, hy, 90.0f}, {-hx, -hy, 180.0f}};
    // Both ends of each arc are emitted, and the straight sides are simply the gaps between one
    // arc's last point and the next one's first. That makes 4 * (cornerSegments + 1) points, 20
    // for four segments. cornerSegments is a divisor, so it must be at least 1.
    for (const auto &c : corners)
        for (int i = 0; i <= cornerSegments; ++i)
        {
            const float a = (c[2] + 90.0f * float(i) / float(cornerSegments)) * kPi / 180.0f;
            loop.push_back(Vec3(cx + c[0] + r * std::cos(a), cy + c[1] + r * std::sin(a), z));
        }
    return loop;
}

// Screen panel: a thin slab whose front face shows the decal.
Mesh screenPanel(const ToonAtlas &atlas, float w, float h, float depth, int bezel, int display)
{
    Mesh m(atlas);
    // A decal index d is passed as -(d + 1), which keeps decal 0 apart from material 0: it becomes
    // -1.
    const int faces[6] = {bezel, bezel, bezel, bezel, -(display + 1), bezel};
    m.box(Vec3(0, 0, 0), Vec3(w, h, depth), faces);
    m.centreOnBounds();
    return m;
}

// Arm cannon pointing forward (+z): shoulder joint, short upper arm, barrel with a muzzle.
Mesh armCannon(const ToonAtlas &atlas, int shell, int joint, int barrel, int glow, float length, bool gatling)
{
    // cylinder takes a start point and an axis vector, while beam takes two end points. The barrel
    // pieces are chained along z: at length 3 the housing ends at 1.65, the glowing ring at 1.9
    // and the barrel at 3.1, so a change to one offset must be carried into the pieces after it.
    Mesh a(atlas);
    a.ellipsoid(Vec3(0, 0.15f, -0.6f), Vec3(0.75f, 0.75f, 0.75f), 12, 8, joint);
    a.beam(Vec3(0, 0.1f, -0.6f), Vec3(0, -0.2f, 0.4f), 0.85f, 0.85f, shell);
    a.cylinder(Vec3(0, -0.2f, 0.0f), Vec3(0, 0, length * 0.55f), 0.62f, 0.55f, 12, shell, shell);
    a.cylinder(Vec3(0, -0.2f, length * 0.55f), Vec3(0, 0, 0.25f), 0.66f, 0.66f, 12, glow, glow);
    if (gatling)
    {
        for (int k = 0; k < 3; ++k)
        {
            // The extra quarter turn puts the first barrel on top: the angles are 90, 210 and 330
            // degrees around the arm's axis at y -0.2.
            const float ang = 2.0f * kPi * float(k) / 3.0f + kPi / 2.0f;
            a.cylinder(Vec3(0.28f * std::cos(ang), -0.2f + 0.28f * std::sin(ang), length * 0.55f + 0.25f),
                       Vec3(0, 0, length * 0.4f), 0.16f, 0.16f, 8, barrel, barrel);
        }
    }
    else
    {
        a.cylinder(Vec3(0, -0.2f, length * 0.55f + 0.25f), Vec3(0, 0, length * 0.4f), 0.34f, 0.3f, 10, barrel, barrel);
        // Starts 0.05 before the barrel's end (3.05 against 3.1 at length 3), so the muzzle ring
        // overlaps the barrel and leaves no gap.
        a.cylinder(Vec3(0, -0.2f, length * 0.95f + 0.2f), Vec3(0, 0, 0.2f), 0.4f, 0.4f, 10, glow, barrel);
    }
    // Outer shoulder plate (on -x; the other arm is mirrored).
    a.box(Vec3(-0.55f, 0.45f, -0.55f), Vec3(0.35f, 0.9f, 1.2f), shell);
    return a;
}

void paintFace(QPainter &p, const QRect &r, const QColor &glass, const QColor &glow)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, UiKit::lighter(glass, 0.15f));
    g.setColorAt(1, glass);
    p.fillRect(r, g);
    // Reflection stripe.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    QPolygonF shine;
    shine << QPointF(r.left() + r.width() * 0.55, r.top()) << QPointF(r.left() + r.width() * 0.75, r.top())
          << QPointF(r.left() + r.width() * 0.35, r.bottom()) << QPointF(r.left() + r.width() * 0.15, r.bottom());
    p.drawPolygon(shine);
    // Two big eyes and a smile, glowing.
    const double ew = r.width() * 0.2, eh = r.height() * 0.3;
    for (double fx : {0.3, 0.7})
    {
        const QPointF c(r.left() + r.width() * fx, r.top() + r.height() * 0.4);
        // The translucent halo goes down first and is half as wide again as the solid eye, so only
        // its rim shows as a glow.
        p.setBrush(UiKit::withAlpha(glow, 70));
        p.drawEllipse(c, ew * 0.75, eh * 0.7);
        p.setBrush(glow);
        p.drawEllipse(c, ew * 0.5, eh * 0.5);
        p.setBrush(QColor(255, 255, 255, 220));
        // Negative y is up in the image, so the highlight sits to the upper left in both eyes.
        p.drawEllipse(c + QPointF(-ew * 0.15, -eh * 0.18), ew * 0.14, eh * 0.12);
    }
    p.setPen(QPen(glow, r.height() * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF mouth(r.left() + r.width() * 0.36, r.top() + r.height() * 0.56, r.width() * 0.28, r.height() * 0.2);
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. Running from
    // 200 to 340 degrees covers the lower part of the ellipse, which makes the mouth a smile.
    p.drawArc(mouth, 200 * 16, 140 * 16);
}

void paintGauges(QPainter &p, const QRect &r)
{
    p.fillRect(r, QColor(22, 40, 30));
    p.setPen(QPen(QColor(40, 90, 60), 1));
    for (int y = r.top(); y < r.bottom(); y += 4)
        p.drawLine(r.left(), y, r.right(), y);
    // Bar graph and a pulse line.
    const QColor green(120, 255, 140);
    p.setPen(Qt::NoPen);
    const double bars[] = {0.5, 0.8, 0.35, 0.95, 0.6};
    for (int i = 0; i < 5; ++i)
    {
        // Bars stand on a baseline a tenth of the height above the bottom edge, and a value of 1.0
        // would reach 45% of the height. The fourth, at 0.95, is the tallest and the one drawn in
        // amber.
        const double bh = r.height() * 0.45 * bars[i];
        p.setBrush(i == 3 ? QColor(255, 200, 60) : green);
        p.drawRect(
            QRectF(r.left() + r.width() * (0.08 + 0.09 * i), r.bottom() - r.height() * 0.1 - bh, r.width() * 0.06, bh));
    }
    p.setPen(QPen(green, r.height() * 0.05));
    // The bars end at half the width (0.08 + 0.09 * 4 + 0.06 = 0.50), so the pulse starts at 0.55
    // to stay clear of them.
    QPolygonF pulse;
    const double y0 = r.top() + r.height() * 0.35;
    pulse << QPointF(r.left() + r.width() * 0.55, y0) << QPointF(r.left() + r.width() * 0.66, y0)
          << QPointF(r.left() + r.width() * 0.71, y0 - r.height() * 0.2)
          << QPointF(r.left() + r.width() * 0.77, y0 + r.height() * 0.22) << QPointF(r.left() + r.width() * 0.82, y0)
          << QPointF(r.left() + r.width() * 0.93, y0);
    // The brush still holds the last bar's green, but drawPolyline does not fill, so only the line
    // appears.
    p.drawPolyline(pulse);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 90, 70));
    // Both radii come from the height, so the lamp stays round on a panel that is wider than tall.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.74, r.top() + r.height() * 0.75), r.height() * 0.09,
                  r.height() * 0.09);
}

// The left arm has its shoulder plate on +x in file space (the game turns every model half
// round, so that is the robot's outer left); the right arm is its mirror image.
void writeArms(AssetWriter &out, const ToonAtlas &atlas, const QString &prefix, const std::function<Mesh()> &rightArm)
{
    // Builds a new arm on each call, so that the coarse pass of objWithFar really rebuilds it.
    // Centring comes before any mirroring; a centred box mirrored in x stays centred, so both arms
    // can be placed by the same rule.
    const auto right = [&rightArm] {
        Mesh arm = rightArm();
        arm.centreOnBounds();
        return arm;
    };
    out.objWithFar(prefix + "rightarm.obj", right, true, AssetWriter::kCharacterFarBelowPixels);
    out.objWithFar(
        prefix + "leftarm.obj",
        [&] {
            // Mirrors the finished right arm instead of modelling a second one, so a change to
            // armCannon reaches both sides.
            Mesh left(atlas);
            left.appendMirroredX(right());
            return left;
        },
        true, AssetWriter::kCharacterFarBelowPixels);
}

void writeScreen(AssetWriter &out, const QString &prefix, float w, float h, const QColor &bezelColour,
                 const ToonAtlas::DecalPainter &painter)
{
    ToonAtlas atlas(256, 256, 16);
    const int bezel = atlas.addMaterial(bezelColour, 0.5f);
    // The decal's height follows the panel's proportions, which keeps the painted picture from
    // being stretched. The iBot screen of 3.2 by 3.5 gives 200 by 218 pixels, the fraction being
    // dropped.
    const int display = atlas.addDecal(200, int(200 * h / w), painter);
    // A layout that does not fit is only recorded here; the mesh and texture are still written,
    // and the caller learns of it through ok().
    if (!atlas.fits())
        out.fail(prefix + "screen texture layout does not fit");
    out.opaqueObj(prefix + "screen.obj", screenPanel(atlas, w, h, 0.16f, bezel, display));
    out.png(prefix + "screen_diffuse.png", atlas.render());
}

void generateIBot(AssetWriter &out)
{
    const QString prefix = "androids/bots/iBot/iBot_";
    ToonAtlas atlas(128, 128, 12);
    // The indices are captured by reference in the builders below, so the atlas and its materials
    // must be set up before the first objWithFar call, which runs its builder at once.
    const int shell = atlas.addMaterial(QColor(236, 240, 244), 0.6f);
    const int joint = atlas.addMaterial(QColor(120, 128, 140), 0.5f);
    const int dark = atlas.addMaterial(QColor(40, 44, 54), 0.6f);
    const int glow = atlas.addMaterial(QColor(60, 220, 240), 0.9f);
    const int trim = atlas.addMaterial(QColor(150, 200, 230), 0.5f);

    out.objWithFar(
        prefix + "body.obj",
        [&] {
            Mesh body(atlas);
            for (int s : {-1, 1})
            {
                body.cylinder(Vec3(s * 0.9f, 0.35f, 0), Vec3(0, 0.75f, 0), 0.38f, 0.38f, 10, joint, -1);
                body.ellipsoid(Vec3(s * 0.9f, 0.3f, 0.05f), Vec3(0.62f, 0.34f, 0.7f), 12, 6, shell);
            }
            // Extruding by 1.6 from z -0.8 centres the handset's thickness on z 0. The loop spans
            // y 1.0 to 6.2.
            body.prism(roundedLoop(4.0f, 5.2f, 0.9f, 4, 0, 3.6f, -0.8f), Vec3(0, 0, 1.6f), shell, shell, shell);
            // The trim is 0.05 wider on each side and 0.04 deeper at front and back than the
            // shell. It therefore stands out as a band instead of sharing the shell's surfaces,
            // which would flicker.
            body.prism(roundedLoop(4.1f, 0.3f, 0.14f, 2, 0, 1.45f, -0.84f), Vec3(0, 0, 1.68f), trim, trim, trim);
            // The front of the shell is at z 0.8, so this box, spanning 0.79 to 0.85, is sunk
            // slightly into it and shows no gap.
            body.box(Vec3(0, 5.65f, 0.82f), Vec3(1.2f, 0.18f, 0.06f), dark); // earpiece
            body.ellipsoid(Vec3(-0.95f, 5.65f, 0.82f), Vec3(0.16f, 0.16f, 0.06f), 8, 4, dark);
            body.ellipsoid(Vec3(1.0f, 4.6f, -0.84f), Vec3(0.5f, 0.5f, 0.08f), 12, 4, dark); // camera on the back
            body.centreOnBounds();
            return body;
        },
        true, AssetWriter::kCharacterFarBelowPixels);

    out.objWithFar(
        prefix + "head.obj",
        [&] {
            Mesh head(atlas);
            // Profile points are radius and height pairs. The last radius is 0, which closes the
            // dome at the top.
            head.lathe(Vec3(0, 0, 0), {{1.3f, 0.0f}, {1.38f, 0.3f}, {1.18f, 0.8f}, {0.62f, 1.12f}, {0.0f, 1.18f}}, 16,
                       shell, shell, false, 0.6f);
            // The glowing band is wider than the dome over its whole height: at 0.28 the dome's
            // radius is about 1.375 and the band's 1.42.
            head.lathe(Vec3(0, 0, 0), {{1.4f, 0.05f}, {1.42f, 0.28f}}, 16, glow, -1, false, 0.6f);
            head.cylinder(Vec3(0.4f, 1.0f, 0), Vec3(0.1f, 0.85f, 0), 0.08f, 0.08f, 6, joint, -1);
            // The rod leans out to (0.5, 1.85), inside this ball of radius 0.24, so the ball hides
            // its tip.
            head.ellipsoid(Vec3(0.5f, 1.95f, 0), Vec3(0.24f, 0.24f, 0.24f), 8, 5, glow);
            head.centreOnBounds();
            return head;
        },
        true, AssetWriter::kCharacterFarBelowPixels);

    writeArms(out, atlas, prefix, [&] { return armCannon(atlas, shell, joint, dark, glow, 3.0f, false); });
    // Body, head and both arms use this one texture, because their meshes were all built against
    // the same atlas.
    out.png(prefix + "diffuse.png", atlas.render());
    writeScreen(out, prefix, 3.2f, 3.5f, QColor(34, 38, 48),
                [](QPainter &p, const QRect &r) { paintFace(p, r, QColor(18, 34, 58), QColor(90, 230, 255)); });
}

void generateABot(AssetWriter &out)
{
    const QString prefix = "androids/bots/aBot/aBot_";
    ToonAtlas atlas(128, 128, 12);
    const int shell = atlas.addMaterial(QColor(236, 118, 44), 0.5f);
    const int graphite = atlas.addMaterial(QColor(60, 64, 74), 0.4f);
    const int dark = atlas.addMaterial(QColor(32, 34, 40), 0.6f);
    const int glow = atlas.addMaterial(QColor(255, 214, 60), 0.9f);
    const int steel = atlas.addMaterial(QColor(160, 166, 176), 0.7f);

    out.objWithFar(
        prefix + "body.obj",
        [&] {
            Mesh body(atlas);
            for (int s : {-1, 1})
            {
                // The leg runs from y 0.4 to 1.4: its lower end is buried in the foot, which
                // reaches 0.6, and its upper end in the hip block, which starts at 1.25.
                body.cylinder(Vec3(s * 1.1f, 0.4f, 0), Vec3(0, 1.0f, 0), 0.5f, 0.5f, 10, graphite, -1);
                body.box(Vec3(s * 1.1f, 0.3f, 0.2f), Vec3(1.3f, 0.6f, 1.8f), shell);
                body.box(Vec3(s * 1.1f, 0.64f, 0.95f), Vec3(1.1f, 0.1f, 0.3f), graphite);
            }
            body.box(Vec3(0, 1.55f, 0), Vec3(3.2f, 0.6f, 2.2f), graphite);
            body.taperedBox(Vec3(0, 1.8f, 0), 3.0f, 3.6f, 2.4f, 4.4f, 2.8f, shell);
            // Three vent slats, each 0.18 higher and 0.2 narrower than the one below: widths 2.0,
            // 1.8 and 1.6.
            for (int k = 0; k < 3; ++k)
                body.box(Vec3(0, 2.05f + 0.18f * float(k), 1.25f), Vec3(2.0f - 0.2f * float(k), 0.08f, 0.08f),
                         graphite);
            for (int s : {-1, 1})
            {
                body.ellipsoid(Vec3(s * 1.85f, 4.5f, 1.2f), Vec3(0.16f, 0.16f, 0.1f), 8, 4, steel); // bolts
                body.ellipsoid(Vec3(s * 1.85f, 2.1f, 1.15f), Vec3(0.16f, 0.16f, 0.1f), 8, 4, steel);
            }
            body.box(Vec3(0, 3.4f, -1.35f), Vec3(2.4f, 1.8f, 0.5f), graphite); // back pack
            // The pipes stand at x -0.5 and 0.5 and start at y 4.3, exactly the top of the back
            // pack (3.4 plus half of 1.8).
            for (int k = 0; k < 2; ++k)
                body.cylinder(Vec3(-0.5f + float(k), 4.3f, -1.35f), Vec3(0, 0.5f, 0), 0.2f, 0.2f, 8, steel, dark);
            body.centreOnBounds();
            return body;
        },
        true, AssetWriter::kCharacterFarBelowPixels);

    out.objWithFar(
        prefix + "head.obj",
        [&] {
            Mesh head(atlas);
            // The neck reaches 0.35 while the head shell starts at 0.3, and the overlap closes the
            // joint.
            head.cylinder(Vec3(0, 0, 0), Vec3(0, 0.35f, 0), 0.65f, 0.65f, 10, graphite, graphite);
            head.lathe(Vec3(0, 0.3f, 0),
                       {{1.45f, 0.0f}, {1.6f, 0.3f}, {1.55f, 1.0f}, {1.2f, 1.7f}, {0.6f, 2.0f}, {0.0f, 2.08f}}, 18,
                       shell, shell);
            // The profile's heights are relative to y 0.3, so the band covers y 0.8 to 1.45. The
            // eyes below, at 1.15 with a half height of 0.3, just fit inside it; move the two
            // together.
            head.lathe(Vec3(0, 0.3f, 0), {{1.62f, 0.5f}, {1.64f, 1.15f}}, 18, dark, -1); // visor band
            for (int s : {-1, 1})
            {
                head.ellipsoid(Vec3(s * 0.55f, 1.15f, 1.5f), Vec3(0.36f, 0.3f, 0.2f), 10, 6, glow);
                head.cylinder(Vec3(s * 0.8f, 2.0f, -0.1f), Vec3(s * 0.5f, 0.9f, 0), 0.07f, 0.07f, 6, steel, -1);
                head.ellipsoid(Vec3(s * 1.3f, 2.95f, -0.1f), Vec3(0.2f, 0.2f, 0.2f), 8, 5, glow);
            }
            head.centreOnBounds();
            return head;
        },
        true, AssetWriter::kCharacterFarBelowPixels);

    writeArms(out, atlas, prefix, [&] { return armCannon(atlas, shell, graphite, dark, glow, 3.2f, true); });
    out.png(prefix + "diffuse.png", atlas.render());
    writeScreen(out, prefix, 2.4f, 1.5f, QColor(60, 64, 74), [](QPainter &p, const QRect &r) { paintGauges(p, r); });
}

void generateWeBot(AssetWriter &out)
{
    const QString prefix = "androids/bots/weBot/weBot_";
    ToonAtlas atlas(128, 128, 12);
    const int shell = atlas.addMaterial(QColor(112, 82, 220), 0.6f);
    const int belly = atlas.addMaterial(QColor(52, 44, 86), 0.4f);
    const int leg = atlas.addMaterial(QColor(70, 76, 96), 0.5f);
    const int glow = atlas.addMaterial(QColor(70, 240, 210), 0.9f);
    const int globe = atlas.addMaterial(QColor(80, 160, 240), 0.7f);
    const int steel = atlas.addMaterial(QColor(170, 176, 190), 0.7f);

    // Walker hull on six legs, with a tail arching up to the back: the game sets the globe
    // (the "head") on the top back corner of the body's box, so the tail's cup ends there.
    out.objWithFar(
        prefix + "body.obj",
        [&] {
            // Every dimension in this builder is relative to a ground near y 0, and hullZ shifts
            // the hull, eyes and legs together. The tail has absolute z values and does not follow
            // it.
            Mesh body(atlas);
            const float hullZ = 0.5f;
            // The profile starts and ends at radius 0, so the hull is closed above and below. Its
            // lowest point is y 0.85, which leaves it hanging clear of the ground between the
            // legs.
            body.lathe(
                Vec3(0, 0, hullZ),
                {{0.0f, 0.85f}, {1.9f, 0.9f}, {2.45f, 1.25f}, {2.6f, 1.7f}, {2.3f, 2.2f}, {1.5f, 2.5f}, {0.0f, 2.62f}},
                18, shell, -1, false, 1.1f);
            body.lathe(Vec3(0, 0, hullZ), {{2.62f, 1.45f}, {2.66f, 1.7f}}, 18, glow, -1, false, 1.1f);
            for (int s : {-1, 1})
            {
                body.ellipsoid(Vec3(s * 0.5f, 2.05f, hullZ + 2.3f), Vec3(0.3f, 0.3f, 0.22f), 10, 6, glow);
                body.ellipsoid(Vec3(s * 1.15f, 1.8f, hullZ + 2.15f), Vec3(0.2f, 0.2f, 0.16f), 8, 5, glow);
            }
            for (int s : {-1, 1})
                for (float z : {1.3f, 0.0f, -1.3f})
                {
                    // The knee lies above the hip (2.4 against 1.5), which gives the spider
                    // stance. The growing factors on z fan the legs out: the front one goes from
                    // 1.3 at the hip to 1.885 at the knee and 2.34 at the foot, while the middle
                    // one stays straight.
                    const Vec3 hip(s * 2.0f, 1.5f, hullZ + z), knee(s * 3.0f, 2.4f, hullZ + z * 1.45f);
                    const Vec3 foot(s * 3.45f, 0.05f, hullZ + z * 1.8f);
                    body.ellipsoid(hip, Vec3(0.4f, 0.4f, 0.4f), 8, 5, belly);
                    body.beam(hip, knee, 0.42f, 0.42f, leg);
                    body.ellipsoid(knee, Vec3(0.34f, 0.34f, 0.34f), 8, 5, steel);
                    body.beam(knee, foot, 0.34f, 0.34f, leg);
                    body.ellipsoid(foot + Vec3(0, 0.1f, 0), Vec3(0.28f, 0.16f, 0.28f), 8, 4, glow);
                }
            // Tail joints from the hull upwards. tailRadius must have one entry for each of them,
            // as the loop indexes both arrays.
            const Vec3 tail[] = {{0, 1.9f, -1.7f}, {0, 2.5f, -2.45f}, {0, 3.15f, -2.95f}, {0, 3.8f, -3.3f}};
            const float tailRadius[] = {0.62f, 0.55f, 0.48f, 0.42f};
            for (int i = 0; i < 4; ++i)
            {
                body.ellipsoid(tail[i], Vec3(tailRadius[i], tailRadius[i], tailRadius[i]), 10, 6,
                               i % 2 ? belly : shell);
                // The first joint has no predecessor to connect to. Later ones are joined to the
                // one before, with the width taken from the thinner, upper end.
                if (i > 0)
                    body.beam(tail[i - 1], tail[i], tailRadius[i] * 1.1f, tailRadius[i] * 1.1f, shell);
            }
            // Short post that carries the globe.
            body.cylinder(Vec3(0, 3.8f, -3.3f), Vec3(0, 0.75f, 0), 0.22f, 0.3f, 8, steel, steel);
            // The post's top at y 4.55 is the highest point of the body. Since the globe is placed
            // from the body's box, a part added above the post or behind the tail would move the
            // globe too.
            body.centreOnBounds();
            return body;
        },
        true, AssetWriter::kCharacterFarBelowPixels);

    out.objWithFar(
        prefix + "head.obj",
        [&] {
            Mesh head(atlas);
            head.ellipsoid(Vec3(0, 1.8f, 0), Vec3(1.8f, 1.8f, 1.8f), 18, 10, globe);
            // The bands have radius 1.85 around a globe of 1.8, so they stand 0.05 proud of its
            // surface.
            head.lathe(Vec3(0, 1.8f, 0), {{1.85f, -0.13f}, {1.85f, 0.13f}}, 20, glow, -1); // equator
            for (float turn : {0.0f, 60.0f, 120.0f})
            {
                Mesh ring(atlas); // meridians
                ring.lathe(Vec3(0, 0, 0), {{1.85f, -0.11f}, {1.85f, 0.11f}}, 20, glow, -1);
                // The right-hand matrix acts first: rotX stands the flat ring upright, then rotY
                // turns it about the globe's axis. A half turn maps such a ring onto itself, so 0,
                // 60 and 120 degrees already give evenly spaced meridians.
                head.append(ring, Mat3::rotY(turn) * Mat3::rotX(90.0f), Vec3(0, 1.8f, 0));
            }
            head.centreOnBounds();
            return head;
        },
        true, AssetWriter::kCharacterFarBelowPixels);

    out.objWithFar(
        prefix + "bazooka.obj",
        [&] {
            Mesh gun(atlas);
            // The tube runs from z -1.8 to 1.6, where the flared muzzle takes over up to 2.1 and
            // the glowing ring up to 2.28. CharacterRig reads the muzzle height from the foremost
            // vertices, so whatever is put at this end shifts the shot's origin.
            gun.cylinder(Vec3(0, 0, -1.8f), Vec3(0, 0, 3.4f), 0.58f, 0.58f, 12, shell, belly);
            gun.cylinder(Vec3(0, 0, 1.6f), Vec3(0, 0, 0.5f), 0.58f, 0.74f, 12, steel, belly);
            gun.cylinder(Vec3(0, 0, 2.1f), Vec3(0, 0, 0.18f), 0.74f, 0.74f, 12, glow, belly);
            // This cone narrows forwards and ends at z -1.75, overlapping the tube by 0.05.
            gun.cylinder(Vec3(0, 0, -2.2f), Vec3(0, 0, 0.45f), 0.74f, 0.58f, 12, steel, belly);
            gun.box(Vec3(0, 0.7f, -0.2f), Vec3(0.38f, 0.4f, 1.4f), leg);
            gun.box(Vec3(0, -0.7f, 0.2f), Vec3(0.45f, 0.6f, 0.7f), leg);
            gun.centreOnBounds();
            return gun;
        },
        true, AssetWriter::kCharacterFarBelowPixels);
    out.png(prefix + "diffuse.png", atlas.render());
}

} // namespace

namespace AndroidModels
{

void generate(AssetWriter &out)
{
    // The robots share no atlas or mesh, so their order is free. A failure in one is recorded in
    // the writer and the others are still generated.
    generateIBot(out);
    generateABot(out);
    generateWeBot(out);
}

} // namespace AndroidModels
