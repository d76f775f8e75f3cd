/*
 * Builds the burger, double burger, fries and bazooka meshes from simple solids and lathed
 * profiles and writes them with their diffuse textures. The bazooka comes first because arms()
 * measures it to decide where a fighter's gloves go. Materials are integer handles issued by a
 * ToonAtlas, so they are registered before a mesh uses them, and the atlas is rendered afterwards.
 * A body is stacked upwards from the legs, then gets its face and arms, and is centred on its
 * bounds last, since the earlier steps use heights counted from the ground.
 */
#include "DedaduzModels.h"

#include "AssetWriter.h"
#include "Mesh.h"
#include "ModelKit.h"
#include "Rng.h"
#include "ToonAtlas.h"

#include <QPainter>
#include <cmath>

namespace
{

const float kPi = 3.14159265f;
// Shared by buildBazooka(), which makes the handle reach this far on both sides of the tube, and
// arms(), which uses it to find the inner end that the glove must meet.
const float kHandleHalf = 1.8f; // half the bazooka's cross handle

// Handles belong to the atlas that issued them. The burger and fries atlases each get their own
// set, and the two must not be mixed.
struct Mascot
{
    int eyeWhite, pupil, mouth, tongue, glove, shoe, limb;
};

Mascot addMascotMaterials(ToonAtlas &atlas)
{
    Mascot m;
    m.eyeWhite = atlas.addMaterial(QColor(250, 248, 240), 0.8f);
    m.pupil = atlas.addMaterial(QColor(28, 24, 30), 0.9f);
    m.mouth = atlas.addMaterial(QColor(110, 26, 34), 0.4f);
    m.tongue = atlas.addMaterial(QColor(240, 110, 110), 0.5f);
    m.glove = atlas.addMaterial(QColor(245, 245, 240), 0.5f);
    m.shoe = atlas.addMaterial(QColor(206, 48, 44), 0.7f);
    m.limb = atlas.addMaterial(QColor(44, 36, 40), 0.3f);
    return m;
}

// Eye on a surface facing +z: white, pupil looking slightly inwards, and a determined brow.
void eye(Mesh &m, const Mascot &c, const Vec3 &at, float size, float side)
{
    m.ellipsoid(at, Vec3(0.55f, 0.68f, 0.3f) * size, 12, 7, c.eyeWhite);
    // `side` is the sign of the eye's x, so -side shifts the pupil towards the nose. Its front
    // reaches 0.22 + 0.16 = 0.38 against 0.3 for the white, so it is not buried.
    m.ellipsoid(at + Vec3(-side * 0.12f, -0.05f, 0.22f) * size, Vec3(0.26f, 0.34f, 0.16f) * size, 10, 6, c.pupil);
    // The brow's outer end is the higher one, 0.98 against 0.8, so it slopes down towards the
    // nose.
    m.beam(at + Vec3(side * 0.62f, 0.98f, 0.05f) * size, at + Vec3(-side * 0.45f, 0.8f, 0.15f) * size, 0.22f * size,
           0.2f * size, c.limb);
}

void smile(Mesh &m, const Mascot &c, const Vec3 &at, float width)
{
    m.ellipsoid(at, Vec3(width * 0.5f, width * 0.2f, 0.2f), 12, 6, c.mouth);
    // The tongue's front is at 0.1 + 0.12 = 0.22, just ahead of the mouth's 0.2; pushed further
    // back it would vanish inside the mouth.
    m.ellipsoid(at + Vec3(0, -width * 0.07f, 0.1f), Vec3(width * 0.22f, width * 0.1f, 0.12f), 8, 4, c.tongue);
}

// Stubby legs with big shoes, standing on y = 0.
void legs(Mesh &m, const Mascot &c, float spread, float top)
{
    for (int s : {-1, 1})
    {
        // The second vector is the axis, not the end point, so the leg ends at y = top. Callers
        // pass 1.2 with a body that starts at 1.0, which hides the leg's upper end.
        m.cylinder(Vec3(s * spread, 0.3f, 0.0f), Vec3(0, top - 0.3f, 0), 0.26f, 0.26f, 8, c.limb, -1);
        m.ellipsoid(Vec3(s * spread, 0.32f, 0.3f), Vec3(0.62f, 0.36f, 0.85f), 12, 6, c.shoe);
    }
}

struct Bazooka
{
    Mesh mesh;
    Vec3 handle; // centre of the cross handle, in the (centred) model
};

// Arms out to gloved hands where the bazooka's cross handle will be once the game has laid the
// weapon out beside the body (x = 0.7 body width, y = body height / 4 - weapon height / 2,
// forward by a quarter of the weapon's length; the weapon is turned half round like every
// model, which mirrors the handle's z).
void arms(Mesh &m, const Mascot &c, const Bazooka &bazooka, float shoulderX, float shoulderY)
{
    Vec3 bmin, bmax, zmin, zmax;
    // Measured with the body complete but without arms, so callers add the arms after everything
    // else and before centring.
    m.bounds(bmin, bmax);
    bazooka.mesh.bounds(zmin, zmax);
    const Vec3 bsize = bmax - bmin, bcentre = (bmin + bmax) * 0.5f, zsize = zmax - zmin;
    const float gloveRadius = 0.52f;
    // Widest the hands can go without widening the body; further out only while the handle's
    // inner end would still miss the glove.
    float handX = std::max(shoulderX + 0.3f, bsize.x * 0.5f - gloveRadius + 0.05f);
    for (int i = 0; i < 100; ++i)
    {
        // The gloves count towards the width the game will measure, so moving the hands out can
        // also move the bazooka out.
        const float width = std::max(bsize.x, 2.0f * (handX + gloveRadius));
        // 0.7 * width is the bazooka's centre, and subtracting the half handle gives its inner
        // end. For a width of 7.6 that is 5.32 - 1.8 = 3.52, so a glove centred at 3.22 or further
        // out is reached.
        if (0.7f * width - kHandleHalf <= handX + 0.3f)
            break;
        handX += 0.05f;
    }
    // The game's offsets count from the body's centre, but the body is not centred yet, so bcentre
    // is added here and for z.
    const float handY = bcentre.y + bsize.y * 0.25f - zsize.y * 0.5f + bazooka.handle.y;
    const float handZ = bcentre.z + bazooka.handle.z + zsize.z * 0.25f;
    for (int s : {-1, 1})
    {
        const Vec3 hand(s * handX, handY, handZ);
        m.beam(Vec3(s * shoulderX, shoulderY, 0.2f), hand, 0.3f, 0.3f, c.limb);
        m.ellipsoid(hand, Vec3(gloveRadius, gloveRadius, gloveRadius), 10, 6, c.glove);
    }
}

struct BurgerMaterials
{
    int bun, bunBottom, sesame, patty, cheese, lettuce, tomato;
    Mascot face;
};

// Patty, cheese slice with its corners over the edge, lettuce frill and tomato; returns the top.
float burgerFilling(Mesh &m, const ToonAtlas &atlas, const BurgerMaterials &c, float y, float turn)
{
    // Profile points are {radius, height above y}. The last height must match the amount added to
    // y below, or the next layer floats or sinks.
    m.lathe(Vec3(0, y, 0), {{3.0f, 0.0f}, {3.32f, 0.14f}, {3.38f, 0.42f}, {3.32f, 0.7f}, {3.0f, 0.84f}}, 18, c.patty,
            c.patty, true);
    y += 0.84f;
    // Slice and corners are gathered in a mesh of their own so that `turn` rotates them together.
    // The double burger uses 10 and -12 degrees, so its two slices do not line up.
    Mesh cheese(atlas);
    cheese.box(Vec3(0, 0.09f, 0), Vec3(4.9f, 0.18f, 4.9f), c.cheese);
    for (int k = 0; k < 4; ++k)
    {
        // Drooping corners.
        const float a = float(k) * 90.0f;
        Mesh corner(atlas);
        // Modelled on the +z side, starting at the slice's edge (4.9 / 2 = 2.45), then swung by an
        // extra 45 degrees onto a corner of the square.
        corner.beam(Vec3(0, 0.09f, 2.45f), Vec3(0, -0.45f, 3.0f), 1.3f, 0.16f, c.cheese);
        cheese.append(corner, Mat3::rotY(a + 45.0f));
    }
    m.append(cheese, Mat3::rotY(turn), Vec3(0, y, 0));
    y += 0.18f;
    // Lettuce: a disc with lumps round its rim.
    m.lathe(Vec3(0, y, 0), {{3.2f, 0.0f}, {3.42f, 0.1f}, {3.2f, 0.22f}}, 20, c.lettuce, c.lettuce);
    for (int k = 0; k < 14; ++k)
    {
        const float a = 2.0f * kPi * (float(k) + 0.5f) / 14.0f;
        m.ellipsoid(Vec3(3.3f * std::cos(a), y + 0.05f, -3.3f * std::sin(a)), Vec3(0.55f, 0.2f, 0.55f), 8, 4, c.lettuce,
                    true);
    }
    y += 0.22f;
    // The slices sit towards the front and reach about 2.05 + 1.35 = 3.4 from the axis, so they
    // show beyond the 3.1 base of the top bun.
    for (int s : {-1, 1})
        m.cylinder(Vec3(s * 1.5f, y, 1.4f), Vec3(0, 0.28f, 0), 1.35f, 1.35f, 14, c.tomato, c.tomato);
    return y + 0.28f;
}

void sesameDome(Mesh &m, const BurgerMaterials &c, float y, uint64_t seed)
{
    m.lathe(Vec3(0, y, 0),
            {{3.1f, 0.0f}, {3.3f, 0.25f}, {3.24f, 0.75f}, {2.95f, 1.45f}, {2.3f, 2.05f}, {1.4f, 2.45f}, {0.0f, 2.6f}},
            22, c.bun, c.bun);
    // The fixed seed keeps the sesame pattern the same from run to run.
    Rng rng(seed);
    for (int i = 0; i < 34; ++i)
    {
        const float a = rng.range(0.0f, 2.0f * kPi);
        const float t = rng.range(0.35f, 0.97f); // 0 at the rim, 1 at the top
        const Vec3 dir(std::cos(a), 0, -std::sin(a));
        // +z is the front. A seed straight ahead is dropped at t = 0.5 but kept at t = 0.8, above
        // the face, so fewer than 34 may be placed.
        if (dir.z > 0.45f && t < 0.75f)
            continue; // keep the face clear
        // Follows an ellipse close to the dome's profile, not the profile itself, so reshaping the
        // dome means adjusting this too. At t = 0.6 the radius is 2.46 and the height 1.7 above y.
        const float r = 3.05f * std::sqrt(std::max(0.0f, 1.0f - t * t)) + 0.02f;
        m.ellipsoid(Vec3(dir.x * r, y + 0.35f + 2.25f * t, dir.z * r), Vec3(0.2f, 0.11f, 0.13f), 6, 3, c.sesame);
    }
}

Mesh buildBurger(const ToonAtlas &atlas, const BurgerMaterials &c, bool isDouble, const Bazooka &bazooka)
{
    Mesh m(atlas);
    legs(m, c.face, 1.1f, 1.2f);
    // Bottom bun.
    m.lathe(Vec3(0, 1.0f, 0), {{2.4f, 0.0f}, {2.9f, 0.12f}, {3.08f, 0.45f}, {3.1f, 0.95f}}, 20, c.bunBottom,
            c.bunBottom);
    // The bottom bun ends at 1.0 + 0.95 = 1.95. A filling adds 1.52, so the top bun starts at
    // 3.47, or at 5.69 with the middle bun and second filling.
    float y = burgerFilling(m, atlas, c, 1.95f, 10.0f);
    if (isDouble)
    {
        m.lathe(Vec3(0, y, 0), {{3.05f, 0.0f}, {3.15f, 0.2f}, {3.15f, 0.55f}, {3.05f, 0.7f}}, 20, c.bunBottom,
                c.bunBottom);
        y = burgerFilling(m, atlas, c, y + 0.7f, -12.0f);
    }
    sesameDome(m, c, y, isDouble ? 7 : 5);
    // Face on the front of the top bun.
    const float faceY = y + 1.05f;
    // The eyes are 1.3 above the dome's base, where its radius is about 3.0. At x = 0.8 the
    // surface is near z = 2.9, so they sit half sunk in the bun.
    for (int s : {-1, 1})
        eye(m, c.face, Vec3(s * 0.8f, faceY + 0.25f, 2.85f), 1.15f, float(s));
    smile(m, c.face, Vec3(0, faceY - 0.5f, 3.25f), 1.4f);
    arms(m, c.face, bazooka, 2.9f, 2.35f);
    m.centreOnBounds();
    return m;
}

struct FriesMaterials
{
    int carton, fry, fryTip, cartonDecal, rim;
    Mascot face;
};

void paintCarton(QPainter &p, const QRect &r)
{
    const Vec3 front(0, 0.2f, 1);
    // The same red as the carton material in generate(); change both together so the painted front
    // matches the other sides.
    const QColor red = ModelKit::lit(QColor(214, 40, 44), front);
    p.fillRect(r, red);
    // Two cream stripes and a mustard star band: a fast-food carton of our own.
    const QColor cream = ModelKit::lit(QColor(255, 240, 210), front);
    p.fillRect(QRectF(r.left() + r.width() * 0.08, r.top(), r.width() * 0.1, r.height()), cream);
    p.fillRect(QRectF(r.right() - r.width() * 0.18, r.top(), r.width() * 0.1, r.height()), cream);
    p.fillRect(QRectF(r.left(), r.bottom() - r.height() * 0.14, r.width(), r.height() * 0.14),
               ModelKit::lit(QColor(255, 196, 40), front));
}

Mesh buildFries(const ToonAtlas &atlas, const FriesMaterials &c, const Bazooka &bazooka)
{
    Mesh m(atlas);
    legs(m, c.face, 1.0f, 1.2f);
    // Carton: wider at the top, front face painted.
    const float y0 = 1.0f, y1 = 5.4f;
    const float bw = 3.6f, bd = 2.4f, tw = 4.9f, td = 3.0f;
    // Corners run front left, front right, back right, back left. The six polygons below list
    // theirs counter-clockwise as seen from outside, an order to keep when editing them.
    const Vec3 b0(-bw / 2, y0, bd / 2), b1(bw / 2, y0, bd / 2), b2(bw / 2, y0, -bd / 2), b3(-bw / 2, y0, -bd / 2);
    const Vec3 t0(-tw / 2, y1, td / 2), t1(tw / 2, y1, td / 2), t2(tw / 2, y1, -td / 2), t3(-tw / 2, y1, -td / 2);
    // The decal spans the top edge, 4.9 wide, while the bottom is 3.6. The lower corners therefore
    // cut 0.65, about 13% of the picture, off each side, and the stripes run into the slanted
    // edges.
    m.polygonDecal({b0, b1, t1, t0}, c.cartonDecal, t0, t1 - t0, Vec3(0, y0 - y1, (bd - td) * 0.5f));
    m.polygon({b1, b2, t2, t1}, c.carton);
    m.polygon({b2, b3, t3, t2}, c.carton);
    m.polygon({b3, b0, t0, t3}, c.carton);
    m.polygon({b3, b2, b1, b0}, c.carton);
    // Opening: a dark-ish golden top filled with fries.
    m.polygon({t0, t1, t2, t3}, c.fryTip);
    m.box(Vec3(0, y1 - 0.12f, 0), Vec3(tw + 0.15f, 0.3f, td + 0.15f), c.rim);
    Rng rng(21);
    for (int i = 0; i < 26; ++i)
    {
        const float x = rng.range(-tw * 0.42f, tw * 0.42f);
        const float z = rng.range(-td * 0.38f, td * 0.38f);
        // Fries near the front are shorter. Even the shortest, 1.6 - 0.5 = 1.1 from a base 0.6
        // below the opening, still rises 0.5 above it.
        const float h = rng.range(1.6f, 3.3f) - (z > 0.6f ? 0.5f : 0.0f);
        const Vec3 base(x, y1 - 0.6f, z);
        // The x and z terms lean a fry outwards in proportion to its distance from the middle, so
        // the bunch fans out.
        const Vec3 top = base + Vec3(x * 0.12f + rng.range(-0.25f, 0.25f), h, z * 0.1f + rng.range(-0.2f, 0.2f));
        m.beam(base, top, 0.5f, 0.5f, i % 3 == 0 ? c.fryTip : c.fry);
    }
    // Face on the carton front: the front leans back a little, so follow its slope.
    const float slope = (td - bd) * 0.5f / (y1 - y0);
    // Depth of the front face at height y: the slope is 0.3 / 4.4, so the eyes at 3.9 get about
    // 1.4 and the mouth at 2.45 about 1.3.
    auto frontZ = [&](float y) { return bd * 0.5f + (y - y0) * slope; };
    for (int s : {-1, 1})
    {
        const float ey = 3.9f;
        eye(m, c.face, Vec3(s * 0.85f, ey, frontZ(ey) + 0.05f), 1.05f, float(s));
    }
    smile(m, c.face, Vec3(0, 2.45f, frontZ(2.45f) + 0.05f), 1.3f);
    arms(m, c.face, bazooka, 2.0f, 3.0f);
    m.centreOnBounds();
    return m;
}

Bazooka buildBazooka(const ToonAtlas &atlas, int tube, int stripe, int tip, int grip)
{
    Mesh z(atlas);
    z.cylinder(Vec3(0, 0, -2.6f), Vec3(0, 0, 5.2f), 0.62f, 0.62f, 14, tube, grip);
    for (float at : {-2.2f, -1.2f, 1.4f})
        z.cylinder(Vec3(0, 0, at), Vec3(0, 0, 0.35f), 0.68f, 0.68f, 14, stripe, stripe);
    z.cylinder(Vec3(0, 0, 2.6f), Vec3(0, 0, 0.5f), 0.62f, 0.82f, 14, stripe, stripe); // muzzle bell
    z.cylinder(Vec3(0, 0, 3.1f), Vec3(0, 0, 0.2f), 0.82f, 0.82f, 14, stripe, grip);
    z.cylinder(Vec3(0, 0, 2.8f), Vec3(0, 0, 1.1f), 0.5f, 0.0f, 12, tip, -1);        // rocket nose
    z.cylinder(Vec3(0, 0, -3.1f), Vec3(0, 0, 0.5f), 0.8f, 0.62f, 14, stripe, grip); // rear flare
    // Cross handle through the tube: whichever side the bazooka is carried on, one end meets
    // the carrier's glove.
    z.cylinder(Vec3(-kHandleHalf, -0.15f, 0.3f), Vec3(2.0f * kHandleHalf, 0, 0), 0.2f, 0.2f, 8, grip, grip);
    z.box(Vec3(0, 0.78f, -0.4f), Vec3(0.3f, 0.4f, 0.9f), grip); // sight
    Vec3 mn, mx;
    // The bounds must be read before centring, because the handle needs the same shift as the
    // mesh. In z they run from -3.1 to 3.9, so the centre is 0.4 and the handle ends up at -0.1.
    z.bounds(mn, mx);
    z.centreOnBounds();
    return {z, Vec3(0, -0.15f, 0.3f) - (mn + mx) * 0.5f};
}

} // namespace

namespace DedaduzModels
{

void generate(AssetWriter &out)
{
    const QString dir = "dedaduz/bots/";
    ToonAtlas bazookaAtlas(128, 64, 12);
    const int tube = bazookaAtlas.addMaterial(QColor(70, 150, 220), 0.6f);
    const int stripe = bazookaAtlas.addMaterial(QColor(255, 196, 40), 0.5f);
    const int tip = bazookaAtlas.addMaterial(QColor(226, 52, 48), 0.7f);
    const int grip = bazookaAtlas.addMaterial(QColor(50, 44, 50), 0.4f);
    // Kept for arms() to measure; the exported model comes from the builder below, which must use
    // the same handles.
    const Bazooka bazooka = buildBazooka(bazookaAtlas, tube, stripe, tip, grip);
    out.objWithFar(
        dir + "bazooka.obj", [&] { return buildBazooka(bazookaAtlas, tube, stripe, tip, grip).mesh; }, true,
        AssetWriter::kCharacterFarBelowPixels);
    out.png(dir + "bazooka_diffuse.png", bazookaAtlas.render());
    {
        ToonAtlas atlas(128, 256, 12);
        BurgerMaterials c;
        c.bun = atlas.addMaterial(QColor(226, 150, 60), 0.55f);
        c.bunBottom = atlas.addMaterial(QColor(234, 172, 92), 0.3f);
        c.sesame = atlas.addMaterial(QColor(252, 240, 204), 0.5f);
        c.patty = atlas.addMaterial(QColor(112, 64, 40), 0.3f);
        c.cheese = atlas.addMaterial(QColor(255, 200, 36), 0.5f);
        c.lettuce = atlas.addMaterial(QColor(112, 192, 58), 0.4f);
        c.tomato = atlas.addMaterial(QColor(222, 56, 44), 0.7f);
        c.face = addMascotMaterials(atlas);
        if (!atlas.fits())
            out.fail("burger texture layout does not fit");
        out.objWithFar(
            dir + "burger.obj", [&] { return buildBurger(atlas, c, false, bazooka); }, true,
            AssetWriter::kCharacterFarBelowPixels);
        out.objWithFar(
            dir + "doubleburger.obj", [&] { return buildBurger(atlas, c, true, bazooka); }, true,
            AssetWriter::kCharacterFarBelowPixels);
        // Rendered once for both burgers, whose meshes refer to the same atlas.
        out.png(dir + "burger_diffuse.png", atlas.render());
    }
    {
        ToonAtlas atlas(128, 256, 12);
        FriesMaterials c;
        c.carton = atlas.addMaterial(QColor(214, 40, 44), 0.4f);
        c.fry = atlas.addMaterial(QColor(255, 206, 72), 0.5f);
        c.fryTip = atlas.addMaterial(QColor(226, 160, 46), 0.3f);
        c.rim = atlas.addMaterial(QColor(255, 240, 210), 0.4f);
        c.face = addMascotMaterials(atlas);
        c.cartonDecal = atlas.addDecal(96, 80, [](QPainter &p, const QRect &r) { paintCarton(p, r); });
        if (!atlas.fits())
            out.fail("fries texture layout does not fit");
        out.objWithFar(
            dir + "fries.obj", [&] { return buildFries(atlas, c, bazooka); }, true,
            AssetWriter::kCharacterFarBelowPixels);
        out.png(dir + "fries_diffuse.png", atlas.render());
    }
}

} // namespace DedaduzModels
