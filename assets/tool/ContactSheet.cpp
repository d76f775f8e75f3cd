/*
 * Paints one tall picture that shows the asset files in use: characters, arena scenes, menus, help
 * screens, font and flags. The write function at the end builds each section as its own QImage,
 * joins pieces side by side with row, adds headings with titled and piles the sections up with
 * stack. The section painters get models and images through one shared Files cache, which reads
 * from disk, so the assets must be written before write runs. Arena scenes are rendered in 3D
 * first and then painted over in 2D. Failures go to AssetWriter::fail while drawing carries on
 * where it can, and write checks ok() before it saves.
 */
#include "ContactSheet.h"

#include "AssetWriter.h"
#include "CharacterPicture.h"
#include "CharacterPreview.h"
#include "CharacterRig.h"
#include "ObjModel.h"
#include "PixelFont.h"
#include "PreviewCamera.h"
#include "Rasterizer.h"
#include "UiKit.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPainter>
#include <cmath>
#include <memory>

using namespace UiKit;

namespace ContactSheet
{

namespace
{

// characterGrid walks this list in order and takes its row count from the array size, so a new
// type needs no other change there. Each name must be one that CharacterRig::build accepts.
const char *const kTypes[] = {"tank",         "soldier",     "miniche", "burger", "fries",
                              "doubleburger", "doublefries", "iBot",    "aBot",   "weBot"};

// Files read back from the run directory, so the sheet shows what the game will load.
class Files
{
public:
    // Keeps a reference to the writer, which therefore has to outlive this object.
    Files(AssetWriter &writer) : out(writer) {}
    // Loads a model on first use and afterwards hands out the cached one. The pointer belongs to
    // the cache and is valid as long as this object lives. A failed load gives nullptr and is not
    // cached, so asking again retries and reports again; callers must check for null.
    const ObjModel *model(const QString &path)
    {
        auto it = models.find(path);
        if (it != models.end())
            return it->get();
        // A shared_ptr because QHash copies its values, which a unique_ptr would not allow. It
        // also keeps the model at a fixed address when the hash grows, so pointers already handed
        // out stay valid.
        auto m = std::make_shared<ObjModel>();
        QString error;
        if (!m->load(path, &error))
        {
            out.fail("contact sheet: " + error);
            return nullptr;
        }
        models.insert(path, m);
        return m.get();
    }
    // Unlike model, this caches failures too: an unreadable file is reported once, and later calls
    // return the same null image silently. Returning by value is cheap because QImage shares its
    // pixels until one copy is changed.
    QImage image(const QString &path)
    {
        if (!images.contains(path))
        {
            QImage img(path);
            if (img.isNull())
                out.fail("contact sheet: cannot read " + path);
            images.insert(path, img.convertToFormat(QImage::Format_ARGB32));
        }
        return images.value(path);
    }
    QString res(const QString &relative) const { return out.resourcePath(relative); }
    AssetWriter &out;

private:
    QHash<QString, std::shared_ptr<ObjModel>> models;
    QHash<QString, QImage> images;
};

// Adds a 44 pixel strip above the body for the heading and leaves the body at its own size, so a
// 1600 x 1000 body becomes 1600 x 1044.
QImage titled(const PixelFont &font, const QString &title, const QImage &body)
{
    QImage img(body.width(), body.height() + 44, QImage::Format_ARGB32);
    img.fill(QColor(40, 44, 54));
    QPainter p(&img);
    drawLabelStyled(p, font, QRectF(0, 4, body.width(), 36), title, 3, labelStyle(3));
    p.drawImage(0, 44, body);
    return img;
}

// Multiplies from left to right, starting from a default Mat4, which must be the identity. Lists
// therefore read from the outside in: the world translation stands first, and the step that moves
// the model's centre to the origin stands last because it has to act on the model before any turn
// or scale.
Mat4 compose(std::initializer_list<Mat4> parts)
{
    Mat4 m;
    for (const Mat4 &p : parts)
        m = m * p;
    return m;
}

// Draws a static level object the way the arena lays it out: cube of the given width, model
// turned 90 degrees, scaled to the width and lowered by half its scaled height.
void drawObstacle(Rasterizer &r, const ObjModel *m, const QImage &tex, float width, float x, float z)
{
    // A null model means Files::model has already reported the failure, so the object is just left
    // out.
    if (!m)
        return;
    // The scale comes from the model's x size before the turn. The centre ends at half the width
    // minus half the scaled height, which puts the top at half the width: with width 30 and a
    // scaled height of 15, the model runs from 0 up to 15.
    const float s = width / m->size().x;
    const Mat4 world = compose({Mat4::translation(Vec3(x, width * 0.5f, z)),
                                Mat4::translation(Vec3(0, -s * m->size().y * 0.5f, 0)), Mat4::scale(Vec3(s, s, s)),
                                Mat4::rotY(90), Mat4::rotY(180), Mat4::translation(-m->centre())});
    r.draw(*m, tex, world);
}

// Scales a pickup so that its longest side is 10 units and rests it on the ground. A 4 x 2 x 5
// model gets scale 2, a height of 4 and its centre at 2, so its underside is at 0.
void drawPickup(Rasterizer &r, const ObjModel *m, const QImage &tex, float x, float z, float spin)
{
    if (!m)
        return;
    const Vec3 size = m->size();
    const float s = 10.0f / std::max({size.x, size.y, size.z});
    const Mat4 world = compose({Mat4::translation(Vec3(x, size.y * s * 0.5f, z)), Mat4::rotY(180),
                                Mat4::scale(Vec3(s, s, s)), Mat4::rotY(180 + spin), Mat4::translation(-m->centre())});
    r.draw(*m, tex, world, Qt::white, Rasterizer::Blend::Opaque, false);
}

// The drawables hold plain pointers to models and textures, so the rig must stay alive and
// unchanged while they are drawn. The aim angle is left at its default of 0.
void drawCharacter(Rasterizer &r, const CharacterRig &rig, const Vec3 &pos, float heading)
{
    for (const RigDrawable &d : rig.drawables(pos, heading))
        r.draw(*d.model, *d.texture, d.world);
}

// Lays a flat, tinted texture around a point on the ground. The 0.08 lift keeps it off the floor,
// which lies at height 0, so the two surfaces do not coincide.
void drawRing(Rasterizer &r, const QImage &tex, const Vec3 &pos, float width, float spin, const QColor &tint)
{
    r.drawGroundSquare(
        tex,
        compose({Mat4::translation(pos + Vec3(0, 0.08f, 0)), Mat4::rotY(spin), Mat4::scale(Vec3(width, 1, width))}),
        tint, Rasterizer::Blend::Alpha);
}

// An arena moment from the game camera: two fighters, obstacles, pickups, a volley in flight,
// and the HUD laid over it.
QImage arenaShot(Files &f, const PixelFont &font, const QString &theme, const QString &playerType,
                 const QString &enemyType, bool servedObjects)
{
    // Two of these shots share a row in write: 780 pixels plus a 12 pixel gap, twice, is 1584,
    // which just fits the 1600 wide sheet. A wider shot would be cut off at the sides.
    const int w = 780, h = 488;
    Rasterizer r(w, h, 2);
    r.clear(QColor(20, 22, 30));
    PreviewCamera cam;
    cam.target = Vec3(0, 0, -25);
    cam.distance = 150;
    r.setCamera(cam.view(), cam.projection(float(w) / float(h)));
    // The opaque floor goes down first because the rings, glows and motes drawn later are blended
    // with what is already in the picture.
    r.drawGroundSquare(f.image(f.res(theme + "/levels/level_" + theme + "_texture.png")),
                       Mat4::scale(Vec3(500, 1, 500)), Qt::white, Rasterizer::Blend::Opaque);

    const ObjModel *wire = f.model(f.res("common/levels/barbedwire.obj"));
    const QImage wireTex = f.image(f.res("common/levels/barbedwire_diffuse.png"));
    // The practice match's five barricades, or the served objects where the camera sees them.
    const float spots[5][2] = {{0, 0}, {-50, -100}, {50, -100}, {-50, 100}, {50, 100}};
    // servedSpots, served and servedWidth are parallel arrays: index i gives the place, file name
    // and width of the same object, so entries must be added or moved in all three.
    const float servedSpots[4][2] = {{-60, -95}, {40, -105}, {-115, -30}, {110, -50}};
    const char *const served[4] = {"crate", "barrel", "rock", "wallblock"};
    const float servedWidth[4] = {30, 24, 36, 40};
    if (servedObjects)
    {
        drawObstacle(r, wire, wireTex, 30, 0, 0);
        for (int i = 0; i < 4; ++i)
            drawObstacle(r, f.model(f.out.servedPath(QString(served[i]) + ".obj")),
                         f.image(f.out.servedPath(QString(served[i]) + "_diffuse.png")), servedWidth[i],
                         servedSpots[i][0], servedSpots[i][1]);
    }
    else
    {
        for (const auto &spot : spots)
            drawObstacle(r, wire, wireTex, 30, spot[0], spot[1]);
    }
    const ObjModel *pack = f.model(f.res("common/pickups/healthpack.obj"));
    const QImage packTex = f.image(f.res("common/pickups/healthpack_diffuse.png"));
    drawPickup(r, pack, packTex, -90, 40, 30);
    drawPickup(r, pack, packTex, 72, 54, 70);

    // Both rigs are needed to the end of the 3D drawing: their collision sizes set the ring
    // widths, their parts are drawn, and the enemy's muzzles place the volley.
    CharacterRig player, enemy;
    QString error;
    // The enemy is not built if the player fails, so error holds the message of the build that
    // stopped the shot. The null image returned then does no harm to the sheet file, since write
    // checks ok() before saving.
    if (!player.build(f.res(""), playerType, &error) || !enemy.build(f.res(""), enemyType, &error))
    {
        f.out.fail("contact sheet: " + error);
        return QImage();
    }
    const Vec3 pPos(-50, 0, 20), ePos(42, 0, -14);
    const float pHeading = 250.0f, eHeading = 70.0f; // facing each other
    const QImage highlight = f.image(f.res("common/fx/fx_character_highlight_texture.png"));
    const QImage shooting = f.image(f.res("common/fx/fx_character_shooting_texture.png"));
    // Ring widths follow the collision box, so they grow with the character: a box 12 wide gets a
    // highlight of 24, and the shooting ring below, at 3.2 times, would be 38.4.
    drawRing(r, highlight, pPos, player.collisionSize().x * 2, 20, QColor::fromRgbF(0.35, 0.5, 0.75, 1.0));
    drawRing(r, highlight, ePos, enemy.collisionSize().x * 2, 60, QColor::fromRgbF(0.75, 0.25, 0.25, 0.5));
    drawRing(r, shooting, ePos, enemy.collisionSize().x * 3.2f, 10, QColor::fromRgbF(1.0, 0.75, 0.25, 0.9));
    drawRing(r, highlight, Vec3(-20, 0, 60), 20, 45, QColor::fromRgbF(0.75, 0.75, 1.0, 0.8)); // tap marker

    drawCharacter(r, player, pPos, pHeading);
    drawCharacter(r, enemy, ePos, eHeading);

    // A volley from the enemy towards the player: bullets with their ground glow, and the flash.
    const ObjModel *bullet = f.model(f.res("common/fx/fx_weapon_bullet.obj"));
    const QImage bulletTex = f.image(f.res("common/fx/fx_weapon_bullet_texture.png"));
    const QImage glow = f.image(f.res("common/fx/fx_weapon_bullet_glow_texture.png"));
    // Must use the same position and heading as the drawCharacter call for the enemy, or the
    // flashes and bullets would come away from the weapons.
    const std::vector<Vec3> muzzles = enemy.muzzles(ePos, eHeading);
    // Both positions have height 0, so the direction is level and each bullet stays at the height
    // of its muzzle.
    const Vec3 dir = (pPos - ePos).normalized();
    for (const Vec3 &mz : muzzles)
    {
        // Places bullets 22, 44 and 66 units from each muzzle. The fighters stand about 98 units
        // apart, so the whole volley is still on its way. If the bullet model failed to load, the
        // loop is skipped but the flash is still tried.
        for (int k = 1; k <= 3 && bullet; ++k)
        {
            const Vec3 at = mz + dir * (22.0f * float(k));
            // The glow lies on the floor below the bullet, at 0.1 so that it is above the rings at
            // 0.08. It is blended before the bullet, which is then drawn over it.
            r.drawGroundSquare(glow, compose({Mat4::translation(Vec3(at.x, 0.1f, at.z)), Mat4::scale(Vec3(25, 1, 25))}),
                               QColor(255, 255, 255, 128), Rasterizer::Blend::Alpha);
            // The bullet is turned by eHeading while its path comes from the two positions, so
            // moving a fighter means adjusting the heading as well.
            r.draw(*bullet, bulletTex, compose({Mat4::translation(at), Mat4::rotY(eHeading), Mat4::rotY(180)}),
                   Qt::white, Rasterizer::Blend::Alpha);
        }
        // Fetching inside the loop costs little, since the cache returns the same model for each
        // muzzle. The half-depth shift is applied in the turned frame, so a flash centred on its
        // own origin touches the muzzle with one end instead of straddling it.
        const ObjModel *flash = f.model(f.res("common/fx/fx_weapon_muzzleflash.obj"));
        if (flash)
            r.draw(*flash, f.image(f.res("common/fx/fx_weapon_muzzleflash_texture.png")),
                   compose({Mat4::translation(mz), Mat4::rotY(eHeading),
                            Mat4::translation(Vec3(0, 0, -flash->size().z * 0.5f)), Mat4::rotY(180)}),
                   Qt::white, Rasterizer::Blend::Alpha, false);
    }
    const ObjModel *motes = f.model(f.res("common/levels/level_particles.obj"));
    if (motes)
    {
        const QImage moteTex = f.image(f.res("common/levels/level_particles_diffuse.png"));
        // Stretches the motes to 500 units, the same scale as the floor. The mesh is drawn twice,
        // the second time turned by 90 degrees, which gives a second layer from the same file.
        const float s = 500.0f / motes->size().x;
        r.draw(*motes, moteTex, Mat4::scale(Vec3(s, s, s)), Qt::white, Rasterizer::Blend::Alpha, false);
        r.draw(*motes, moteTex, compose({Mat4::rotY(90), Mat4::scale(Vec3(s, s, s))}), Qt::white,
               Rasterizer::Blend::Alpha, false);
    }
    // The 3D part ends here. Everything below is painted in pixels onto this copy, so it covers
    // the scene whatever its depth.
    QImage shot = r.image();

    // HUD, sized as the game does: a 100-unit wide view.
    QPainter p(&shot);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // One HUD unit is 7.8 pixels at this width, which makes an icon 39 pixels and a profile
    // picture 78. The bar and charge cells take their widths from the proportions of their images.
    const double u = w / 100.0;
    auto img = [&](const QString &name) { return f.image(f.res("common/uigame/" + name)); };
    const QImage heart = img("ui_health_icon.png"), bar = img("ui_health_bar.png"),
                 energy = img("ui_health_bar_energy.png");
    const QImage fire = img("ui_fire_icon.png"), cell = img("ui_fire_charge.png");
    const double icon = 5 * u, barW = icon * bar.width() / bar.height(), cellW = icon * cell.width() / cell.height();
    const double profile = 10 * u;
    const QImage faces[2] = {f.image(f.res("social/profile_happy.png")), f.image(f.res("social/profile_troll.png"))};
    const QImage flags[2] = {f.image(f.res("common/flags/flag_se.png")), f.image(f.res("common/flags/flag_br.png"))};
    // Row 0 is the left player's corner and row 1 the right player's. Both use the same left-based
    // coordinates, and place turns them round for the right side.
    for (int row = 0; row < 2; ++row)
    {
        const bool mirror = row == 1;
        // Mirrors a span, not just a point, which is why it needs the width: the 78 pixel profile
        // at x 0 moves to 780 - 0 - 78 = 702 and ends flush with the right edge.
        auto place = [&](double x, double width) { return mirror ? w - x - width : x; };
        const double y0 = h - profile;
        p.fillRect(QRectF(place(0, profile), y0, profile, profile), QColor(255, 255, 255, 128));
        p.drawImage(QRectF(place(0, profile) + u * 0.5, y0 + u * 0.5, profile - u, profile - u), faces[row]);
        const double flagH = profile * flags[row].height() / flags[row].width();
        p.drawImage(QRectF(place(0, profile), y0 - flagH, profile, flagH), flags[row]);
        const double fx = profile;
        // place only moves a picture to the other side, so the artwork itself also has to be
        // flipped.
        p.drawImage(QRectF(place(fx, icon), h - icon, icon, icon), mirror ? fire.mirrored(true, false) : fire);
        for (int k = 0; k < 5; ++k)
        {
            // Shows a partly charged weapon: three full cells, a fourth at half strength and a
            // fifth that is invisible.
            p.setOpacity(k < 3 ? 1.0 : (k == 3 ? 0.5 : 0.0));
            p.drawImage(QRectF(place(fx + icon + k * cellW, cellW), h - icon, cellW, icon), cell);
        }
        p.setOpacity(1.0);
        p.drawImage(QRectF(place(fx, icon), h - 2 * icon, icon, icon), mirror ? heart.mirrored(true, false) : heart);
        p.drawImage(QRectF(place(fx + icon, barW), h - 2 * icon, barW, icon), mirror ? bar.mirrored(true, false) : bar);
        // The energy image is cropped by the same ratio as its target width, so the artwork is cut
        // off and not squeezed. On the right side the cropped piece is flipped and placed against
        // the icon, so both bars shrink towards their hearts. The opacity falls with the ratio
        // too.
        const double ratio = row == 0 ? 0.8 : 0.45;
        const QImage part = energy.copy(0, 0, int(energy.width() * ratio), energy.height());
        p.setOpacity(ratio);
        p.drawImage(QRectF(place(fx + icon, barW * ratio), h - 2 * icon, barW * ratio, icon),
                    mirror ? part.mirrored(true, false) : part);
        p.setOpacity(1.0);
    }
    const double back = 7.5 * u;
    p.drawImage(QRectF(w - back, 0, back, back), f.image(f.res("common/uimenu/ui_back.png")));
    // The banner, scaled down into the top left corner so it hides nothing.
    const QImage fight = img("ui_fight.png");
    const double bw = 20 * u, bh = bw * fight.height() / fight.width();
    p.drawImage(QRectF(u, u, bw, bh), fight);
    // Timer text from the font page, as the game draws text.
    TextStyle white;
    white.outline = QColor(0, 0, 0, 0);
    // Turns 5 units, corrected for the shape of the view, into a whole multiple of 8 pixels: 39 *
    // 488 / 780 is 24.4, and a eighth of that rounds down to 3. The lower bound of 1 keeps text
    // visible in a very small view.
    const int timerScale = std::max(1, int(5 * u * (h / double(w)) / 8));
    drawLabelStyled(p, font, QRectF(w - back - 80, 0, 80, back), "59", timerScale, white);
    return shot;
}

// Puts two types on each line, each with four 200 pixel views from different headings. Ten types
// make five lines, so the sheet is 1600 x 1000, as wide as the full contact sheet.
QImage characterGrid(Files &f, const PixelFont &font)
{
    const int tile = 200, cols = 4;
    const int headings[cols] = {180, 135, 250, 0};
    // The grid height below adds 1 before halving, so an odd number of types still gets a line for
    // the last one.
    const int rows = int(sizeof(kTypes) / sizeof(kTypes[0]));
    QImage sheet(cols * tile * 2, (rows + 1) / 2 * tile, QImage::Format_ARGB32);
    sheet.fill(QColor(92, 96, 104));
    QPainter p(&sheet);
    for (int i = 0; i < rows; ++i)
    {
        CharacterRig rig;
        QString error;
        if (!rig.build(f.res(""), kTypes[i], &error))
        {
            f.out.fail("contact sheet: " + error);
            // Leaves this type's tiles empty and goes on, so one run reports each type that cannot
            // be built.
            continue;
        }
        // Even entries go left and odd ones right: entry 3 starts at x 800, y 200.
        const int ox = (i % 2) * cols * tile, oy = (i / 2) * tile;
        for (int c = 0; c < cols; ++c)
            p.drawImage(ox + c * tile, oy, CharacterPreview::render(rig, float(headings[c]), tile, tile));
        // Drawn after the views, since their images would otherwise cover the label.
        drawLabelStyled(p, font, QRectF(ox, oy + 2, tile, 26), kTypes[i], 2, labelStyle(2));
    }
    return sheet;
}

// The play menu at 1024 x 640, laid out with the play screen's rules.
QImage playScreen(Files &f, const QString &theme, const QString &type)
{
    // W, 204.8 pixels, is the width of the right-hand column, and most of the other sizes on this
    // screen are multiples of it.
    const double Wc = 1024, Hc = 640, W = 0.2 * Wc;
    QImage img(int(Wc), int(Hc), QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QImage bg = f.image(f.res(theme + "/uimenu/ui_" + theme + "_background.png"));
    // The background keeps its own size and is centred vertically; if it is taller than the
    // screen, the offset is negative and equal parts are lost above and below.
    p.drawImage(QPointF(0, (Hc - bg.height()) / 2), bg);
    auto ui = [&](const QString &n) { return f.image(f.res("common/uimenu/" + n)); };
    // Player view on the left 80%: the character turning slowly.
    CharacterRig rig;
    QString error;
    if (rig.build(f.res(""), type, &error))
    {
        const QImage view = CharacterPreview::render(rig, 200, 560, 560, -8, 0, 0.75f);
        // 0.4 * Wc is the middle of the area left of the column, so the 560 pixel view is centred
        // there, from x 129.6. Vertically it sits 20 pixels above the middle.
        p.drawImage(QPointF(0.4 * Wc - 280, Hc / 2 - 300), view);
    }
    const QImage side = ui("ui_sidebackground.png");
    p.drawImage(QRectF(Wc - W, Hc / 2 - W * side.height() / side.width() / 2, W, W * side.height() / side.width()),
                side);
    auto heightFor = [&](const QImage &i, double width) { return width * i.height() / i.width(); };
    const QImage practice = ui("ui_practice.png"), boards = ui("ui_leaderboards.png"), help = ui("ui_help.png");
    const double profile = 0.75 * W;
    const double S = profile + heightFor(practice, W) + heightFor(boards, W) + heightFor(help, W);
    // The column starts about 48 pixels down unless it is too tall for that. Once S exceeds
    // roughly 544, the centred position is the smaller one and the column moves up to share the
    // space evenly.
    double y = std::min((Hc - S) / 2, 0.075125 * Hc);
    const double cx = Wc - W / 2;
    p.fillRect(QRectF(cx - profile / 2, y, profile, profile), QColor(255, 255, 255, 128));
    // One pixel smaller on each side than the pale square behind it, which leaves a thin frame
    // showing.
    p.drawImage(QRectF(cx - profile / 2 + 1, y + 1, profile - 2, profile - 2),
                f.image(f.res("social/profile_rich.png")));
    y += profile;
    for (const QImage &b : {practice, boards, help})
    {
        p.drawImage(QRectF(cx - W / 2, y, W, heightFor(b, W)), b);
        y += heightFor(b, W);
    }
    const QImage arrow = ui("ui_arrow.png");
    const double aw = 0.5 * W, ah = heightFor(arrow, aw);
    p.drawImage(QRectF(0, Hc / 2 - ah / 2, aw, ah), arrow);
    p.drawImage(QRectF(Wc - W - aw, Hc / 2 - ah / 2, aw, ah), arrow.mirrored(true, false));
    const QImage duel = ui("ui_button_1vs1.png"), royale = ui("ui_button_battleroyale.png");
    // The offset o moves the pair of buttons left by half the column width, so they centre on the
    // free area and not on the screen. They run from 112.64 to 368.64 and from 450.56 to 706.56,
    // whose middle is 409.6, or 0.4 * Wc.
    const double bw = 1.25 * W, o = 0.1 * Wc, m = 0.04 * Wc, by = Hc / 2 + 0.666 * Hc / 2;
    p.drawImage(QRectF(Wc / 2 - o - m - bw, by - heightFor(duel, bw) / 2, bw, heightFor(duel, bw)), duel);
    p.drawImage(QRectF(Wc / 2 + m - o, by - heightFor(royale, bw) / 2, bw, heightFor(royale, bw)), royale);
    return img;
}

// The versus splash at 1024 x 640: stripes, pictures and flags at their own pixel size.
QImage splash(Files &f, const QString &theme, const QString &type1, const QString &type2)
{
    const double Wc = 1024, Hc = 640;
    QImage img(int(Wc), int(Hc), QImage::Format_ARGB32);
    QPainter p(&img);
    const QImage bg = f.image(f.res(theme + "/uimenu/ui_" + theme + "_background.png"));
    p.drawImage(QPointF(0, (Hc - bg.height()) / 2), bg);
    auto ui = [&](const QString &n) { return f.image(f.res("common/uimenu/" + n)); };
    const QImage white = ui("ui_vs_whitestripe.png"), blue = ui("ui_vs_bluestripe.png"),
                 red = ui("ui_vs_redstripe.png");
    // The white stripe image is never painted; only its height is used, as the thickness of the
    // dark bands.
    const double cy = Hc / 2, hw = white.height();
    // Stacks the stripes around the middle band. With hw 20 and a blue stripe 100 high, blue
    // covers 210 to 310, the band 310 to 330, and red starts at 330.
    const double blueTop = cy - hw / 2 - blue.height(), redTop = cy + hw / 2;
    p.setOpacity(0.9);
    p.drawImage(QPointF(0, blueTop), blue);
    p.drawImage(QPointF(0, redTop), red);
    p.setOpacity(0.5);
    // One band above blue, one between the stripes and one below red, all half transparent over
    // the background.
    for (double yy : {blueTop - hw, cy - hw / 2, redTop + red.height()})
        p.fillRect(QRectF(0, yy, Wc, hw), Qt::black);
    p.setOpacity(1.0);
    // Matches part of the name, so doubleburger and doublefries share the pictures of burger and
    // fries. The match is case sensitive, and whatever fits no test, such as iBot and weBot, gets
    // the last picture.
    auto picture = [&](const QString &t) {
        if (t.contains("aBot"))
            return f.image(f.res("androids/uimenu/ui_aBot_cropped.png"));
        if (t.contains("burger"))
            return f.image(f.res("dedaduz/uimenu/ui_burger_cropped.png"));
        if (t.contains("fries"))
            return f.image(f.res("dedaduz/uimenu/ui_fries_cropped.png"));
        if (t.contains("soldier") || t.contains("miniche"))
            return f.image(f.res("tanks/uimenu/ui_soldier_cropped.png"));
        if (t.contains("tank"))
            return f.image(f.res("tanks/uimenu/ui_tank_cropped.png"));
        return f.image(f.res("androids/uimenu/ui_iBot_cropped.png"));
    };
    // The second picture is flipped because it stands at the right edge and should look inwards.
    const QImage p1 = picture(type1), p2 = picture(type2).mirrored(true, false);
    // Each picture stands on the lower edge of its stripe and may rise above it: the first at the
    // left on blue, the second at the right on red. The flags take the opposite ends.
    p.drawImage(QPointF(0, cy - hw / 2 - p1.height()), p1);
    p.drawImage(QPointF(Wc - p2.width(), redTop + red.height() - p2.height()), p2);
    const QImage f1 = f.image(f.res("common/flags/flag_ca.png")), f2 = f.image(f.res("common/flags/flag_uk.png"));
    p.drawImage(QPointF(Wc - f1.width(), blueTop + blue.height() / 2 - f1.height() / 2), f1);
    p.drawImage(QPointF(0, redTop + red.height() / 2 - f2.height() / 2), f2);
    const QImage vs = ui("ui_vs.png");
    p.drawImage(QPointF(Wc / 2 - vs.width() / 2, cy - vs.height() / 2), vs);
    return img;
}

QImage leaderboards(Files &f, const PixelFont &font)
{
    const double Wc = 1024, Hc = 640, h = Wc / 2;
    QImage img(int(Wc), int(Hc), QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QImage bg = f.image(f.res("androids/uimenu/ui_androids_background.png"));
    p.drawImage(QPointF(0, (Hc - bg.height()) / 2), bg);
    const QString tabs[3] = {"daily", "weekly", "alltime"};
    const double tw = 0.3 * Wc;
    for (int i = 0; i < 3; ++i)
    {
        const QImage t = f.image(f.res("common/uimenu/ui_leaderboards_" + tabs[i] + ".png"));
        p.setOpacity(i == 2 ? 1.0 : 0.5);
        // Three tabs of 0.3 times the width fill 90 percent of the screen, starting at 51.2. The
        // last one is drawn at full strength as the selected tab.
        p.drawImage(QRectF(Wc / 2 - 1.5 * tw + i * tw, 20, tw, tw * t.height() / t.width()), t);
    }
    p.setOpacity(1.0);
    // flag, face and platform are pieces of file names that must match existing images; rank, name
    // and score are printed as they stand.
    struct Row
    {
        const char *rank, *flag, *face, *name, *platform, *score;
    };
    const Row rows[] = {{"1st", "se", "girl", "Astrid", "windows", "42/7"},
                        {"2nd", "us", "rich", "Guest 1742", "linux", "39/12"},
                        {"3rd", "za", "poker", "Thabo", "android", "30/9"},
                        {"4th", "uk", "grandma", "Margaret", "ios", "18/18"},
                        {"5th", "kr", "derp", "Guest 20931", "mac", "9/3"}};
    const double rowH = 0.1 * Hc + 10;
    // Column centres as fractions of half the screen width, measured from the middle: -0.8 gives
    // 102.4 and 0.75 gives 896.
    const double xs[6] = {-0.8, -0.6, -0.4, 0.1, 0.55, 0.75};
    // The bound must agree with the number of entries in rows. Lines are 74 pixels apart, so the
    // fifth is centred at 456.
    for (int i = 0; i < 5; ++i)
    {
        const double cy = 160 + i * rowH;
        auto at = [&](int col) { return Wc / 2 + xs[col] * h; };
        const int textScale = std::max(1, int(0.05 * Hc / 8));
        TextStyle s = labelStyle(textScale);
        // Giving top and bottom the same colour replaces the style's shading with flat green,
        // which marks out this one row.
        if (i == 1)
            s.top = s.bottom = QColor(0, 200, 0);
        drawLabelStyled(p, font, QRectF(at(0) - 60, cy - 20, 120, 40), rows[i].rank, textScale, s);
        const QImage flag = f.image(f.res(QString("common/flags/flag_") + rows[i].flag + ".png"));
        // Flags share a height of 48 pixels and get their width from their own proportions, so
        // they stay centred in the column without distortion.
        const double fh = 0.075 * Hc, fw = fh * flag.width() / flag.height();
        p.drawImage(QRectF(at(1) - fw / 2, cy - fh / 2, fw, fh), flag);
        const double ph = 0.1 * Hc;
        p.fillRect(QRectF(at(2) - ph / 2, cy - ph / 2, ph, ph), QColor(255, 255, 255, 128));
        p.drawImage(QRectF(at(2) - ph / 2 + 1, cy - ph / 2 + 1, ph - 2, ph - 2),
                    f.image(f.res(QString("social/profile_") + rows[i].face + ".png")));
        drawLabelStyled(p, font, QRectF(at(3) - 200, cy - 20, 400, 40), rows[i].name, textScale, s);
        p.drawImage(QRectF(at(4) - ph / 2, cy - ph / 2, ph, ph),
                    f.image(f.res(QString("common/uimenu/icon_platform_") + rows[i].platform + ".png")));
        drawLabelStyled(p, font, QRectF(at(5) - 80, cy - 20, 160, 40), rows[i].score, textScale, s);
    }
    return img;
}

// Text drawn the game's way: glyph cells read from the ".data" file over the font page image.
QImage fontSample(Files &f)
{
    const QImage page = f.image(f.res("common/fonts/PressStartK.png"));
    QFile data(f.res("common/fonts/PressStartK.data"));
    if (!data.open(QIODevice::ReadOnly))
    {
        f.out.fail("contact sheet: cannot read the font data");
        return QImage();
    }
    const QList<QByteArray> lines = data.readAll().split('\n');
    QImage img(1024, 284, QImage::Format_ARGB32);
    img.fill(QColor(30, 34, 44));
    QPainter p(&img);
    // The pound sign and the 5 after it are separate literals because a hex escape takes in every
    // hex digit that follows, so joined together the 5 would become part of the escape. The last
    // sample mixes accented letters and a Chinese character to show how code points beyond plain
    // ASCII come out.
    const QByteArray samples[] = {
        "KORVELIN - tap to start",
        "Tanks 3 - 2 Soldiers  1st 2nd 3rd",
        "!\"#$%&'()*+,-./0123456789:;<=>?@",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`",
        "abcdefghijklmnopqrstuvwxyz{|}~ \xC2\xA3"
        "5",
        u8"Zo\u00eb \u00c5ngstr\u00f6m \u0141\u00f3d\u017a \u010cech \u00c6\u00d8\u00df\u00bf\u00a1 \u674e"};
    int y = 12;
    for (const QByteArray &s : samples)
    {
        double x = 12;
        const double height = 28;
        // As the game draws it: a code point without a glyph draws glyph 0, the stand-in.
        for (const uint code : QString::fromUtf8(s).toUcs4())
        {
            int c = int(code);
            // The range test has to come first, since the other two index into lines. Lines with
            // too few fields or an empty rectangle also fall back to glyph 0.
            if (c >= lines.size() || lines[c].split(',').size() < 6 || lines[c].startsWith("0,0,0,0"))
                c = 0;
            const QList<QByteArray> v = lines[c].split(',');
            if (v.size() < 6)
                continue;
            // The first four fields are the left, top, right and bottom edges as fractions of the
            // page. On a 512 pixel page, 0.25, 0.5, 0.3125, 0.5625 selects a 32 x 32 cell at 128,
            // 256.
            const QRectF src(v[0].toDouble() * page.width(), v[1].toDouble() * page.height(),
                             (v[2].toDouble() - v[0].toDouble()) * page.width(),
                             (v[3].toDouble() - v[1].toDouble()) * page.height());
            // The fifth field is the glyph's width relative to its height, and it also sets how
            // far x advances: 1.0 gives 28 pixels, 0.5 gives 14.
            const double gw = v[4].toDouble() * height;
            p.drawImage(QRectF(x, y, gw, height), page, src);
            x += gw;
        }
        // Six samples at 44 pixels each end within the 284 pixel image; another one needs a taller
        // image.
        y += 44;
    }
    return img;
}

QImage flagSample(Files &f)
{
    const char *codes[] = {"gb", "uk", "us", "br", "np", "ch", "ca", "za", "jp", "kr", "in", "mx",
                           "se", "dz", "cn", "th", "id", "co", "my", "il", "fr", "de", "sa", "ke"};
    QImage img(1024, 180, QImage::Format_ARGB32);
    img.fill(QColor(120, 124, 132));
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    int i = 0;
    for (const char *c : codes)
    {
        const QImage flag = f.image(f.res(QString("common/flags/flag_") + c + ".png"));
        // A missing flag has width 0, so the height is set to 0 here to avoid dividing by it.
        const double fw = 80, fh = flag.isNull() ? 0 : fw * flag.height() / flag.width();
        // Twelve flags to a line: the last begins at 8 + 11 * 84 = 932 and ends at 1012, inside
        // the 1024 pixels.
        p.drawImage(QRectF(8 + (i % 12) * 84, 8 + (i / 12) * 86, fw, fh), flag);
        ++i;
    }
    return img;
}

// Piles the sections up, each centred and followed by a 12 pixel gap. The width is fixed by the
// caller, so a part wider than that loses equal amounts on both sides.
QImage stack(const QList<QImage> &parts, int width)
{
    int height = 0;
    for (const QImage &i : parts)
        height += i.height() + 12;
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(QColor(24, 26, 32));
    QPainter p(&img);
    int y = 0;
    for (const QImage &i : parts)
    {
        p.drawImage((width - i.width()) / 2, y, i);
        y += i.height() + 12;
    }
    return img;
}

// Sets images side by side, aligned at the top, and takes its size from them: the widths with a 12
// pixel gap after each, and the tallest height.
QImage row(const QList<QImage> &parts)
{
    int width = 0, height = 0;
    for (const QImage &i : parts)
    {
        width += i.width() + 12;
        height = std::max(height, i.height());
    }
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(QColor(24, 26, 32));
    QPainter p(&img);
    int x = 0;
    for (const QImage &i : parts)
    {
        p.drawImage(x, 0, i);
        x += i.width() + 12;
    }
    return img;
}

// Three 1024 pixel screens become 512 each, and with their gaps make a row of 1572, which fits the
// sheet.
QImage half(const QImage &i)
{
    return i.scaled(i.width() / 2, i.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void write(AssetWriter &out, const PixelFont &font, const QString &path)
{
    // One cache for the whole sheet, so files used by several sections are read from disk once.
    Files f(out);
    const int width = 1600;
    QList<QImage> parts;
    parts << titled(font, "CHARACTERS FROM THE ARENA CAMERA (SAME SCALE)", characterGrid(f, font));
    parts << titled(font, "ARENA FROM THE GAME CAMERA: TANKS / DEDADUZ WITH SERVED OBJECTS",
                    row({arenaShot(f, font, "tanks", "tank", "miniche", false),
                         arenaShot(f, font, "dedaduz", "doubleburger", "fries", true)}));
    parts << titled(font, "ANDROIDS / TANKS WITH SERVED OBJECTS",
                    row({arenaShot(f, font, "androids", "weBot", "aBot", false),
                         arenaShot(f, font, "tanks", "soldier", "tank", true)}));
    parts << titled(font, "PLAY MENU / VERSUS / LEADERBOARDS",
                    row({half(playScreen(f, "tanks", "tank")), half(splash(f, "dedaduz", "burger", "fries")),
                         half(leaderboards(f, font))}));
    parts << titled(font, "HELP SCREENS",
                    row({half(f.image(f.res("tanks/uimenu/ui_tanks_helpscreen.png"))),
                         half(f.image(f.res("dedaduz/uimenu/ui_dedaduz_helpscreen.png"))),
                         half(f.image(f.res("androids/uimenu/ui_androids_helpscreen.png")))}));
    parts << titled(font, "FONT PAGE (DRAWN FROM ITS .DATA) AND FLAGS", row({fontSample(f)}));
    // Has no heading of its own because the one above already names the flags.
    parts << row({flagSample(f)});
    // Checked only after all sections are drawn, so a single run reports as many problems as it
    // can, and a sheet with gaps is not saved.
    if (!out.ok())
        return;
    // QImage::save picks the file format from the suffix of path, so an unknown suffix also ends
    // up in this failure.
    if (!stack(parts, width).save(path))
        out.fail("cannot write " + path);
}

} // namespace ContactSheet
