/*
 * Builds the foot soldiers' body, heads and weapons from simple primitives and writes them as
 * meshes with matching textures. Each model gets its own ToonAtlas: generate() adds the materials,
 * passes their indices to a build function, then renders the atlas to a PNG. The body differs in
 * having one mesh and two textures, the second rendered after its materials are recoloured in
 * place. A material index has meaning only for the atlas that returned it, and the build lambdas
 * hold that atlas by reference.
 */
#include "SoldierModels.h"

#include "AssetWriter.h"
#include "Mesh.h"
#include "ToonAtlas.h"

#include <QColor>

namespace
{

struct BodyPalette
{
    // One colour reaches several parts in buildBody(): shirt also covers the sleeves, belt also
    // the bedroll and the pack straps, and skin is only the hands. The palettes below are filled
    // by position, so reordering these fields silently swaps colours.
    QColor shirt, pants, boots, belt, vest, skin, pack, metal;
};

// The skin entry repeats the skin colour that generate() gives the matching head: (241, 192, 143)
// here, (201, 143, 98) for miniche. Change both together or hands and face stop matching.
const BodyPalette kSoldierBody{QColor(94, 122, 58),  QColor(77, 99, 48),   QColor(59, 47, 39),
                               QColor(107, 79, 46),  QColor(164, 146, 92), QColor(241, 192, 143),
                               QColor(108, 106, 60), QColor(138, 143, 150)};
const BodyPalette kMinicheBody{QColor(200, 166, 106), QColor(140, 116, 72), QColor(74, 53, 40),
                               QColor(61, 61, 61),    QColor(170, 72, 52),  QColor(201, 143, 98),
                               QColor(125, 106, 72),  QColor(138, 143, 150)};

// Atlas indices for the same eight parts as BodyPalette, shared by the mesh and both body
// textures.
struct BodyMaterials
{
    int shirt, pants, boots, belt, vest, skin, pack, metal;
};

// Adds the materials in a fixed order and keeps the returned indices. Must run before buildBody(),
// which looks its surfaces up by them.
BodyMaterials addBodyMaterials(ToonAtlas &atlas, const BodyPalette &c)
{
    BodyMaterials m;
    m.shirt = atlas.addMaterial(c.shirt, 0.2f);
    m.pants = atlas.addMaterial(c.pants, 0.2f);
    m.boots = atlas.addMaterial(c.boots, 0.4f);
    m.belt = atlas.addMaterial(c.belt, 0.3f);
    m.vest = atlas.addMaterial(c.vest, 0.2f);
    m.skin = atlas.addMaterial(c.skin, 0.3f);
    m.pack = atlas.addMaterial(c.pack, 0.2f);
    m.metal = atlas.addMaterial(c.metal, 0.6f);
    return m;
}

// Recolours the existing materials instead of adding new ones, so the indices stay as they were
// and the mesh already built still fits the texture. The last argument of each line matches
// addBodyMaterials(); keep the two lists equal, or the two soldiers will differ in more than
// colour.
void repaint(ToonAtlas &atlas, const BodyMaterials &m, const BodyPalette &c)
{
    atlas.setMaterial(m.shirt, c.shirt, 0.2f);
    atlas.setMaterial(m.pants, c.pants, 0.2f);
    atlas.setMaterial(m.boots, c.boots, 0.4f);
    atlas.setMaterial(m.belt, c.belt, 0.3f);
    atlas.setMaterial(m.vest, c.vest, 0.2f);
    atlas.setMaterial(m.skin, c.skin, 0.3f);
    atlas.setMaterial(m.pack, c.pack, 0.2f);
    atlas.setMaterial(m.metal, c.metal, 0.6f);
}

// Chibi soldier holding a weapon at the chest; the weapon model itself is centred on the body's
// axis by the game, so the hands meet there.
Mesh buildBody(const ToonAtlas &atlas, const BodyMaterials &m)
{
    Mesh b(atlas);
    // The sign s mirrors a part across x = 0. Here a boot spans x 0.175 to 1.425 on its side,
    // which leaves a gap of 0.35 between the legs.
    for (int s : {-1, 1})
    {
        b.box(Vec3(s * 0.8f, 0.4f, 0.25f), Vec3(1.25f, 0.8f, 1.9f), m.boots);
        b.box(Vec3(s * 0.8f, 1.6f, 0.0f), Vec3(1.15f, 1.7f, 1.3f), m.pants);
    }
    b.box(Vec3(0, 2.6f, 0), Vec3(3.0f, 0.55f, 1.85f), m.belt);
    // The buckle reaches z 1.01 while the belt's front is at 0.925, so it stands out instead of
    // sharing a plane with the belt.
    b.box(Vec3(0, 2.6f, 0.95f), Vec3(0.55f, 0.4f, 0.12f), m.metal);
    b.taperedBox(Vec3(0, 2.75f, 0), 2.55f, 3.0f, 1.9f, 3.7f, 2.1f, m.shirt);
    // Vest with pockets.
    b.taperedBox(Vec3(0, 2.9f, 0.25f), 2.0f, 2.9f, 1.75f, 3.2f, 1.85f, m.vest);
    // The pockets are sunk into the vest: they run from z 1.07 to 1.37, and the vest's front is at
    // about 1.14 at this height.
    for (int s : {-1, 1})
        b.box(Vec3(s * 0.7f, 3.5f, 1.22f), Vec3(0.85f, 0.65f, 0.3f), m.vest);
    // Arms: shoulder, upper arm down and forward, forearm in to the weapon.
    const float gunY = 4.25f;
    for (int s : {-1, 1})
    {
        b.ellipsoid(Vec3(s * 2.05f, 4.85f, 0.05f), Vec3(0.62f, 0.55f, 0.62f), 10, 6, m.shirt);
        // Both hands are at the same height but not the same depth: the +x hand reaches z 2.1 and
        // the -x hand stops at 1.2, so they hold the weapon at two points along its length.
        const Vec3 shoulder(s * 2.15f, 4.8f, 0.1f), elbow(s * 2.0f, 3.7f, 1.0f),
            hand(s * 0.55f, gunY - 0.1f, s > 0 ? 2.1f : 1.2f);
        b.beam(shoulder, elbow, 0.85f, 0.85f, m.shirt);
        // Starts at the same elbow point where the upper arm ends, so moving the elbow keeps the
        // arm joined.
        b.beam(elbow, hand, 0.75f, 0.75f, m.shirt);
        b.ellipsoid(hand, Vec3(0.42f, 0.42f, 0.42f), 8, 5, m.skin);
    }
    // Backpack with a bedroll.
    b.box(Vec3(0, 3.95f, -1.9f), Vec3(2.5f, 2.3f, 1.8f), m.pack);
    b.box(Vec3(0, 3.5f, -2.9f), Vec3(1.7f, 1.0f, 0.3f), m.pack);
    b.cylinder(Vec3(-1.4f, 5.0f, -1.8f), Vec3(2.8f, 0, 0), 0.45f, 0.45f, 10, m.belt, m.belt);
    // The straps run along the top of the shirt, at y 2.75 + 2.55 = 5.3, and end at z -1.0, the
    // front face of the backpack.
    for (int s : {-1, 1})
        b.beam(Vec3(s * 0.9f, 5.3f, 0.9f), Vec3(s * 0.9f, 5.3f, -1.0f), 0.3f, 0.12f, m.belt);
    // Comes last because the shift depends on the finished bounds; a part added later would be
    // placed in the old coordinates.
    b.centreOnBounds();
    return b;
}

// The face looks along +z. The helmet's lowest ring is at y 1.78, above the brows' highest end at
// 1.62, so lowering the helmet would soon cover them.
Mesh buildSoldierHead(const ToonAtlas &atlas, int skin, int helmet, int dark, int strap)
{
    Mesh h(atlas);
    h.ellipsoid(Vec3(0, 1.45f, 0), Vec3(1.6f, 1.45f, 1.45f), 14, 9, skin);
    for (int s : {-1, 1})
    {
        h.ellipsoid(Vec3(s * 0.55f, 1.2f, 1.34f), Vec3(0.22f, 0.3f, 0.15f), 8, 5, dark);
        // The outer end is 0.1 higher than the inner one; swapping the two heights would turn the
        // frown into a worried look.
        h.beam(Vec3(s * 0.92f, 1.62f, 1.2f), Vec3(s * 0.24f, 1.52f, 1.38f), 0.18f, 0.15f, dark); // frowning brows
        h.ellipsoid(Vec3(s * 1.57f, 1.3f, 0.0f), Vec3(0.22f, 0.38f, 0.3f), 6, 4, skin);
    }
    h.ellipsoid(Vec3(0, 0.86f, 1.45f), Vec3(0.22f, 0.2f, 0.18f), 6, 4, skin);
    h.box(Vec3(0, 0.48f, 1.26f), Vec3(0.66f, 0.11f, 0.12f), dark);
    // Helmet with a brim and a strap band, worn high so the face shows from above.
    h.lathe(Vec3(0, 0, -0.08f),
            {{2.02f, 1.78f}, {2.08f, 1.94f}, {1.82f, 2.06f}, {1.76f, 2.5f}, {1.36f, 3.0f}, {0.7f, 3.24f}, {0.0f, 3.3f}},
            16, helmet, helmet, false, 1.05f);
    h.lathe(Vec3(0, 0, -0.08f), {{1.79f, 2.08f}, {1.79f, 2.3f}}, 16, strap, -1, false, 1.05f);
    h.centreOnBounds();
    return h;
}

Mesh buildMinicheHead(const ToonAtlas &atlas, int skin, int bandana, int dark, int hair, int lens)
{
    Mesh h(atlas);
    h.ellipsoid(Vec3(0, 1.3f, 0), Vec3(1.4f, 1.35f, 1.3f), 14, 9, skin);
    // Spiky hair on top.
    for (int i = 0; i < 7; ++i)
    {
        // Spreads seven spikes from x -0.9 to 0.9. Their lean is 0.35 of that offset, so the outer
        // ones fan out while the middle one (i = 3, a = 0) has no sideways lean.
        const float a = -0.9f + 0.3f * float(i);
        // Odd spikes start 0.12 further forward, which breaks up the row, and the radius falls
        // from 0.45 to 0 for a pointed tip.
        h.cylinder(Vec3(a, 2.2f, -0.1f + 0.12f * float(i % 2)), Vec3(a * 0.35f, 0.95f, -0.25f), 0.45f, 0.0f, 6, hair,
                   -1, false);
    }
    // A cap of hair over the skull; the spikes' base centres at y 2.2 lie inside it, so they seem
    // to grow out of it.
    h.ellipsoid(Vec3(0, 2.05f, -0.1f), Vec3(1.25f, 0.6f, 1.15f), 12, 6, hair);
    // Bandana round the forehead with its knot tails at the back.
    h.lathe(Vec3(0, 0, 0), {{1.44f, 1.72f}, {1.47f, 1.95f}, {1.38f, 2.2f}}, 16, bandana, -1, false, 0.95f);
    // The two tails differ in length and angle on purpose of shape: one ends at x 0.55, y 1.25 and
    // the other at x -0.45, y 1.35, so the knot is not symmetrical.
    h.beam(Vec3(0.1f, 1.95f, -1.3f), Vec3(0.55f, 1.25f, -1.75f), 0.35f, 0.12f, bandana);
    h.beam(Vec3(-0.1f, 1.95f, -1.3f), Vec3(-0.45f, 1.35f, -1.8f), 0.35f, 0.12f, bandana);
    // Sunglasses.
    h.box(Vec3(0, 1.38f, 1.3f), Vec3(2.1f, 0.14f, 0.18f), dark);
    // The lenses reach z 1.41 and the frame bar 1.39, so the lenses cover the bar and it shows
    // only between and beside them.
    for (int s : {-1, 1})
        h.box(Vec3(s * 0.5f, 1.22f, 1.33f), Vec3(0.78f, 0.5f, 0.16f), lens);
    h.ellipsoid(Vec3(0, 0.92f, 1.34f), Vec3(0.22f, 0.2f, 0.18f), 6, 4, skin);
    h.box(Vec3(0.15f, 0.5f, 1.18f), Vec3(0.7f, 0.11f, 0.12f), dark); // smirk
    for (int s : {-1, 1})
        h.ellipsoid(Vec3(s * 1.38f, 1.15f, 0.0f), Vec3(0.2f, 0.35f, 0.28f), 6, 4, skin);
    h.centreOnBounds();
    return h;
}

// Laid out along z with the muzzle at +z. Neighbouring parts overlap by 0.05 to leave no gaps: the
// stock ends at -0.95, the receiver spans -1.0 to 1.4 and the handguard starts at 1.35. The whole
// runs from -2.25 to 4.28, so centring moves it back by about 1.0.
Mesh buildRifle(const ToonAtlas &atlas, int metal, int wood, int black)
{
    // Long enough to show well in front of the chest once centred on the body's axis; the stock
    // end stays inside the backpack.
    Mesh g(atlas);
    g.box(Vec3(0, 0, 0.2f), Vec3(0.55f, 0.75f, 2.4f), metal);      // receiver
    g.box(Vec3(0, -0.12f, -1.6f), Vec3(0.45f, 0.75f, 1.3f), wood); // stock
    g.box(Vec3(0, 0.02f, 2.05f), Vec3(0.55f, 0.55f, 1.4f), wood);  // handguard
    g.cylinder(Vec3(0, 0.05f, 2.7f), Vec3(0, 0, 1.55f), 0.15f, 0.15f, 8, black, black);
    g.box(Vec3(0, 0.05f, 4.2f), Vec3(0.3f, 0.3f, 0.16f), black);      // muzzle
    g.box(Vec3(0, -0.75f, 0.65f), Vec3(0.36f, 0.95f, 0.48f), black);  // magazine
    g.box(Vec3(0, -0.58f, -0.35f), Vec3(0.32f, 0.62f, 0.38f), black); // grip
    g.box(Vec3(0, 0.52f, 0.25f), Vec3(0.26f, 0.3f, 1.1f), black);     // sight rail
    g.centreOnBounds();
    return g;
}

// Also points along +z. The tube spans z -3.0 to 2.8; the flare and the ring overlap its ends, and
// the rocket tip continues from the ring's front at 3.0 to 3.9. The grips hang to y -1.1, so after
// centring the tube's axis lies a little above the origin.
Mesh buildBazooka(const ToonAtlas &atlas, int tube, int band, int warhead, int black)
{
    Mesh z(atlas);
    z.cylinder(Vec3(0, 0, -3.0f), Vec3(0, 0, 5.8f), 0.52f, 0.52f, 12, tube, black);
    z.cylinder(Vec3(0, 0, -3.3f), Vec3(0, 0, 0.6f), 0.72f, 0.6f, 12, band, black); // rear flare
    z.cylinder(Vec3(0, 0, 2.4f), Vec3(0, 0, 0.6f), 0.62f, 0.72f, 12, band, black); // front ring
    z.cylinder(Vec3(0, 0, 3.0f), Vec3(0, 0, 0.9f), 0.42f, 0.0f, 10, warhead, -1);  // rocket tip
    z.box(Vec3(0, -0.7f, 0.6f), Vec3(0.3f, 0.8f, 0.4f), black);
    z.box(Vec3(0, -0.7f, -0.7f), Vec3(0.3f, 0.7f, 0.4f), black);
    // Placed at x 0.51 to 0.73, on the +x side only, where it just cuts into the tube's radius of
    // 0.52.
    z.box(Vec3(0.62f, 0.3f, 0.9f), Vec3(0.22f, 0.5f, 0.6f), black); // sight
    z.centreOnBounds();
    return z;
}

} // namespace

namespace SoldierModels
{

void generate(AssetWriter &out)
{
    const QString dir = "tanks/bots/soldier/";
    {
        ToonAtlas atlas(128, 128, 12);
        const BodyMaterials m = addBodyMaterials(atlas, kSoldierBody);
        // Asked after the last material is added, so the answer covers the whole layout.
        if (!atlas.fits())
            out.fail("soldier body texture layout does not fit");
        out.objWithFar(
            dir + "soldier_body.obj", [&] { return buildBody(atlas, m); }, true, AssetWriter::kCharacterFarBelowPixels);
        // Must be rendered before repaint(), which overwrites the colours in this atlas;
        // afterwards both files would show miniche.
        out.png(dir + "soldier_body_texture.png", atlas.render());
        repaint(atlas, m, kMinicheBody);
        out.png(dir + "miniche_body_texture.png", atlas.render());
    }
    {
        ToonAtlas atlas(128, 64, 8);
        const int skin = atlas.addMaterial(QColor(241, 192, 143), 0.3f);
        const int helmet = atlas.addMaterial(QColor(98, 124, 60), 0.5f);
        const int dark = atlas.addMaterial(QColor(40, 30, 28), 0.5f);
        const int strap = atlas.addMaterial(QColor(84, 66, 42), 0.2f);
        out.objWithFar(
            dir + "soldier_head.obj", [&] { return buildSoldierHead(atlas, skin, helmet, dark, strap); }, true,
            AssetWriter::kCharacterFarBelowPixels);
        out.png(dir + "soldier_head_texture.png", atlas.render());
    }
    {
        ToonAtlas atlas(128, 64, 8);
        const int skin = atlas.addMaterial(QColor(201, 143, 98), 0.3f);
        const int bandana = atlas.addMaterial(QColor(214, 52, 44), 0.3f);
        const int dark = atlas.addMaterial(QColor(30, 28, 30), 0.6f);
        const int hair = atlas.addMaterial(QColor(58, 42, 34), 0.3f);
        const int lens = atlas.addMaterial(QColor(50, 70, 110), 0.95f);
        out.objWithFar(
            dir + "miniche_head.obj", [&] { return buildMinicheHead(atlas, skin, bandana, dark, hair, lens); }, true,
            AssetWriter::kCharacterFarBelowPixels);
        out.png(dir + "miniche_head_texture.png", atlas.render());
    }
    {
        ToonAtlas atlas(128, 32, 8);
        const int metal = atlas.addMaterial(QColor(80, 86, 96), 0.6f);
        const int wood = atlas.addMaterial(QColor(142, 92, 52), 0.3f);
        const int black = atlas.addMaterial(QColor(38, 40, 44), 0.5f);
        out.objWithFar(
            dir + "soldier_weapon_gun.obj", [&] { return buildRifle(atlas, metal, wood, black); }, true,
            AssetWriter::kCharacterFarBelowPixels);
        out.png(dir + "soldier_weapon_gun_texture.png", atlas.render());
    }
    {
        ToonAtlas atlas(128, 32, 8);
        const int tube = atlas.addMaterial(QColor(88, 113, 58), 0.4f);
        const int band = atlas.addMaterial(QColor(60, 66, 50), 0.4f);
        const int warhead = atlas.addMaterial(QColor(214, 70, 48), 0.6f);
        const int black = atlas.addMaterial(QColor(38, 40, 44), 0.5f);
        out.objWithFar(
            dir + "soldier_weapon_bazooka.obj", [&] { return buildBazooka(atlas, tube, band, warhead, black); }, true,
            AssetWriter::kCharacterFarBelowPixels);
        out.png(dir + "soldier_weapon_bazooka_texture.png", atlas.render());
    }
}

} // namespace SoldierModels
