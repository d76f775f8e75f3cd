/*
 * Paints the menu pictures of three themes and writes them as PNG files through the AssetWriter.
 * It first renders six character pictures and keeps them in a table keyed by character type. Then
 * it paints one background per theme and builds that theme's help screen from the same background
 * and two of the pictures, adding images and a model loaded from the resource folder. A character
 * that fails to render is reported and left out of its help screen, and the remaining files are
 * still written.
 */
#include "ThemeScreens.h"

#include "AssetWriter.h"
#include "CharacterPicture.h"
#include "CharacterRig.h"
#include "Noise.h"
#include "ObjModel.h"
#include "PixelFont.h"
#include "PreviewCamera.h"
#include "Rasterizer.h"
#include "Rng.h"
#include "UiKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

using namespace UiKit;

namespace
{

// Backgrounds are 4:3 so they cover the window at any landscape aspect; the game sizes its
// menus by the background's width.
const int kBgW = 1024, kBgH = 768;

// Stays clear out to half of the gradient's radius, then darkens towards its rim. At 1024 x 768
// the radius is 768 px, so darkening starts 384 px from the centre. A corner is 640 px away and
// gets two thirds of strength, about 113 for a strength of 170. Call it after the other layers,
// since it tints what is already painted.
void vignette(QPainter &p, int w, int h, int strength)
{
    QRadialGradient g(QPointF(w / 2.0, h / 2.0), w * 0.75);
    g.setColorAt(0.5, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, strength));
    p.fillRect(QRect(0, 0, w, h), g);
}

QImage tanksBackground()
{
    // A field map: olive ground with contour lines, grid and a few map marks.
    QImage img(kBgW, kBgH, QImage::Format_ARGB32);
    const Noise terrain(41);
    const QColor low(78, 88, 50), high(140, 142, 88);
    for (int y = 0; y < kBgH; ++y)
    {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kBgW; ++x)
        {
            const float v = terrain.fbm(x / 300.0f, y / 300.0f, 4);
            // Cuts the noise into flat height steps of 1/14. The whole part of bands picks the
            // step's colour between low and high, and the fraction tells how far the pixel lies
            // above the step's lower edge. For v = 0.5, bands is 7.0, so t is 0.5 and frac is 0.
            const float bands = v * 14.0f;
            const float frac = bands - std::floor(bands);
            const float t = std::floor(bands) / 14.0f;
            QColor c = QColor::fromRgbF(low.redF() + (high.redF() - low.redF()) * t,
                                        low.greenF() + (high.greenF() - low.greenF()) * t,
                                        low.blueF() + (high.blueF() - low.blueF()) * t);
            // Darkening the lowest 7% of a step draws a contour line where two steps meet. The
            // width is measured in height, not pixels, so lines are broad on gentle slopes and
            // thin on steep ones.
            if (frac < 0.07f)
                c = c.darker(135);
            // rgb() is fully opaque and the loops reach the whole image, so it needs no fill
            // beforehand.
            row[x] = c.rgb();
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(30, 36, 20, 60), 2));
    for (int x = 0; x < kBgW; x += 64)
        p.drawLine(x, 0, x, kBgH);
    for (int y = 0; y < kBgH; y += 64)
        p.drawLine(0, y, kBgW, y);
    Rng rng(4);
    p.setPen(QPen(QColor(40, 30, 20, 110), 4));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 9; ++i)
    {
        // The 40 px margin keeps the marks whole: the longest arm reaches 26 px from c, plus half
        // of the 4 px pen.
        const QPointF c(rng.range(40, kBgW - 40), rng.range(40, kBgH - 40));
        // The remainder deals out crosshair, triangle and cross in turn, three of each over nine
        // marks.
        if (i % 3 == 0)
        {
            p.drawEllipse(c, 18, 18);
            p.drawLine(c + QPointF(-26, 0), c + QPointF(26, 0));
            p.drawLine(c + QPointF(0, -26), c + QPointF(0, 26));
        }
        else if (i % 3 == 1)
        {
            p.drawPolygon(QPolygonF() << c + QPointF(0, -18) << c + QPointF(16, 12) << c + QPointF(-16, 12));
        }
        else
        {
            p.drawLine(c + QPointF(-14, -14), c + QPointF(14, 14));
            p.drawLine(c + QPointF(14, -14), c + QPointF(-14, 14));
        }
    }
    vignette(p, kBgW, kBgH, 170);
    return img;
}

// The layers go from back to front. The pen is switched off before the sunburst and stays off, so
// the rays, glow, dots and tiles get no outline.
QImage dedaduzBackground()
{
    // Diner poster: mustard and orange sunburst, halftone dots towards the edges.
    QImage img(kBgW, kBgH, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(img.rect(), QColor(240, 140, 40));
    const QPointF c(kBgW / 2.0, kBgH * 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 186, 56));
    const int rays = 24;
    // The circle is split into 24 sectors of 15 degrees. Stepping by two paints twelve of them and
    // leaves the orange fill showing in between.
    for (int i = 0; i < rays; i += 2)
    {
        const double a0 = 2 * M_PI * i / rays, a1 = 2 * M_PI * (i + 1) / rays;
        QPolygonF ray;
        // 1400 px reaches well past the farthest corner, about 664 px from c, so the outer ends of
        // the rays stay out of sight.
        ray << c << c + QPointF(std::cos(a0), std::sin(a0)) * 1400 << c + QPointF(std::cos(a1), std::sin(a1)) * 1400;
        p.drawPolygon(ray);
    }
    QRadialGradient glow(c, 520);
    glow.setColorAt(0, QColor(255, 240, 200, 170));
    glow.setColorAt(1, QColor(255, 240, 200, 0));
    p.setBrush(glow);
    p.drawEllipse(c, 520, 520);
    for (int y = 0; y < kBgH; y += 18)
        for (int x = (y / 18) % 2 * 9; x < kBgW; x += 18)
        {
            // Dots grow with the distance from c, with vertical distance counted 1.2 times. At the
            // left edge, level with c, d is 512 / 700 = 0.73 and the radius about 2.5. The cap of
            // 7 is below half of the 18 px spacing, so dots cannot touch.
            const double d = std::hypot(x - c.x(), (y - c.y()) * 1.2) / 700.0;
            const double r = std::clamp((d - 0.45) * 9.0, 0.0, 7.0);
            if (r > 0.5)
            {
                p.setBrush(QColor(200, 60, 40, 90));
                p.drawEllipse(QPointF(x, y), r, r);
            }
        }
    // Deep ketchup bands at the top and bottom, where the menus write their white status and
    // score lines, and a checkered counter edge below the part a wide window shows.
    for (bool top : {true, false})
    {
        // Each band fades inwards from its edge: 230 px at the top, 260 px at the bottom (768 up
        // to 508). Past its last stop a gradient keeps the final colour, here fully transparent,
        // so filling the whole image leaves the rest as it was.
        QLinearGradient band(QPointF(0, top ? 0 : kBgH), QPointF(0, top ? 230 : kBgH - 260));
        band.setColorAt(0.0, QColor(96, 22, 18, 235));
        band.setColorAt(0.55, QColor(120, 30, 22, 150));
        band.setColorAt(1.0, QColor(120, 30, 22, 0));
        p.fillRect(img.rect(), band);
    }
    for (int x = 0; x < kBgW; x += 24)
        for (int row = 0; row < 2; ++row)
        {
            // The parity of column plus row alternates the colours. The two rows cover y = 720 to
            // 768, below the strip from 64 to 704 that helpScreen cuts out.
            p.setBrush(((x / 24) + row) % 2 ? QColor(250, 244, 230) : QColor(206, 44, 40));
            p.drawRect(QRectF(x, kBgH - 48 + row * 24, 24, 24));
        }
    vignette(p, kBgW, kBgH, 120);
    return img;
}

QImage androidsBackground()
{
    // Deep blue circuit board with a hexagon grid and glowing traces.
    QImage img(kBgW, kBgH, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(QPointF(kBgW / 2.0, kBgH / 2.0), kBgW * 0.7);
    g.setColorAt(0, QColor(36, 58, 104));
    g.setColorAt(1, QColor(10, 16, 36));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(90, 150, 230, 36), 2));
    p.setBrush(Qt::NoBrush);
    // The hexagons stand on a corner, with r as the corner radius and hw, about 58.9 px, as the
    // flat width. Rows 1.5 r = 51 px apart make them interlock without gaps.
    const double r = 34, hw = r * std::sqrt(3.0);
    for (int row = -1; row * r * 1.5 < kBgH + r; ++row)
        for (int col = -1; col * hw < kBgW + hw; ++col)
        {
            // Odd rows move by half a hexagon. In C++ -1 % 2 is -1, which still counts as true, so
            // the row above the image is shifted like the other odd ones.
            const QPointF c(col * hw + (row % 2 ? hw / 2 : 0), row * r * 1.5);
            QPolygonF hex;
            for (int k = 0; k < 6; ++k)
            {
                const double a = M_PI / 6 + k * M_PI / 3;
                hex << c + QPointF(std::cos(a), std::sin(a)) * r;
            }
            p.drawPolygon(hex);
        }
    Rng rng(12);
    for (int i = 0; i < 34; ++i)
    {
        QPainterPath trace;
        // Starts are snapped to a 16 px grid: 100 / 16 = 6.25 rounds to 6 and gives 96.
        QPointF at(std::round(rng.range(0, kBgW) / 16) * 16, std::round(rng.range(0, kBgH) / 16) * 16);
        trace.moveTo(at);
        for (int k = 0; k < 3; ++k)
        {
            const double len = rng.range(40, 180);
            // Steps lead right, down or diagonally between the two, so a trace does not double
            // back. One that runs off the image is simply clipped.
            switch (rng.below(3))
            {
            case 0:
                at += QPointF(len, 0);
                break;
            case 1:
                at += QPointF(0, len);
                break;
            default:
                // 0.7 is close to 1 / sqrt(2), which keeps diagonal steps about as long as
                // straight ones: 100 becomes 70 each way, or 99 px.
                at += QPointF(len * 0.7, len * 0.7);
                break;
            }
            trace.lineTo(at);
        }
        // A wide faint stroke under a narrow bright one gives the glow, so this one has to come
        // first.
        p.setPen(QPen(QColor(60, 220, 240, 40), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(trace);
        p.setPen(QPen(QColor(120, 235, 255, 150), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(trace);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 250, 255, 220));
        p.drawEllipse(at, 5, 5);
        // The next trace needs the brush off again, or drawPath would fill the area between its
        // bends.
        p.setBrush(Qt::NoBrush);
    }
    vignette(p, kBgW, kBgH, 150);
    return img;
}

// Returns a null image when the model does not load; helpScreen tests for that before drawing.
QImage healthPackPicture(const QString &resources)
{
    ObjModel model;
    QString error;
    if (!model.load(resources + "/common/pickups/healthpack.obj", &error))
        return QImage();
    const QImage texture(resources + "/common/pickups/healthpack_diffuse.png");
    PreviewCamera cam;
    cam.target = Vec3(0, 0, 0);
    cam.distance = 40;
    cam.tiltDegrees = -30;
    cam.fovDegrees = 12;
    Rasterizer r(160, 160, 3);
    // The aspect of 1.0 belongs to the square 160 x 160 raster. Change both together or the
    // picture is stretched.
    r.setCamera(cam.view(), cam.projection(1.0f));
    r.draw(model, texture, Mat4::rotY(-30));
    return CharacterPicture::outlined(CharacterPicture::cropToContent(r.image(), 6), 4);
}

// The name serves as both the folder and a part of the file names. Player and enemy are looked up
// by string among the pictures made in generate, so they must match a type listed there.
struct Theme
{
    QString name;
    QString player, enemy;
};

void card(QPainter &p, const QRectF &r)
{
    drawPanel(p, r, withAlpha(kSlateDark, 215), kAmber, 18);
}

// Draws at exactly the given scale, centred on r, without fitting or clipping. Callers pick line
// breaks and scale so that the words stay inside.
void text(QPainter &p, const PixelFont &font, const QRectF &r, const QString &t, int scale)
{
    drawLabelStyled(p, font, r, t, scale, labelStyle(scale));
}

QImage helpScreen(const AssetWriter &out, const PixelFont &font, const QImage &background, const Theme &theme,
                  const QImage &player, const QImage &enemy)
{
    const QString res = out.resourcePath("");
    QImage img(1024, 640, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Takes the middle 640 rows of the background, from (768 - 640) / 2 = 64 on, at their original
    // size.
    p.drawImage(QPoint(0, 0), background, QRect(0, (kBgH - 640) / 2, 1024, 640));
    p.fillRect(img.rect(), QColor(8, 10, 20, 150));
    text(p, font, QRectF(0, 14, 1024, 70), "HOW TO PLAY", 5);

    // Two columns with 40 px side margins and a 24 px gap. The lower row ends at y = 574, just
    // above the key hints that start at 578, so taller cards would run into them.
    const QRectF cards[4] = {QRectF(40, 96, 460, 230), QRectF(524, 96, 460, 230), QRectF(40, 344, 460, 230),
                             QRectF(524, 344, 460, 230)};
    for (const QRectF &c : cards)
        card(p, c);
    const QImage ringBlue = QImage(res + "/common/fx/fx_character_highlight_texture.png");
    const QImage ringShoot = QImage(res + "/common/fx/fx_character_shooting_texture.png");
    auto tinted = [](const QImage &src, const QColor &c) {
        QImage t = src.convertToFormat(QImage::Format_ARGB32);
        QPainter tp(&t);
        // SourceIn keeps the alpha of the picture and replaces its colours, so a ring keeps its
        // soft shape in the new tint. This needs the alpha channel from the conversion above.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(t.rect(), c);
        return t;
    };

    // 1. Walk: the player, a dotted path and the tap marker on the floor.
    {
        const QRectF c = cards[0];
        const QRectF floor(c.left() + 24, c.top() + 60, 200, 150);
        // Drawn before the path, which ends at (148, 94) within floor, just short of this ring's
        // centre at (155, 94).
        p.drawImage(QRectF(floor.left() + 110, floor.top() + 70, 90, 48), tinted(ringBlue, QColor(190, 190, 255)));
        p.setPen(QPen(kCream, 5, Qt::DotLine, Qt::RoundCap));
        p.drawLine(QPointF(floor.left() + 70, floor.top() + 110), QPointF(floor.left() + 148, floor.top() + 94));
        const QImage small = player.scaled(96, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Keeping the aspect ratio can make the picture lower than 110 px, so it is placed by its
        // real height to stand on the floor's bottom edge.
        p.drawImage(QPointF(floor.left(), floor.bottom() - small.height()), small);
        // Tap: a fingertip circle with ripples.
        const QPointF tap(floor.left() + 155, floor.top() + 40);
        p.setPen(QPen(kCream, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(tap, 14, 14);
        p.drawEllipse(tap, 24, 24);
        p.setBrush(kAmber);
        p.drawEllipse(tap, 7, 7);
        text(p, font, QRectF(c.left() + 196, c.top() + 40, 258, 150), "TAP THE\nFLOOR TO\nWALK THERE", 3);
    }
    // 2. Shoot: an enemy under the target ring.
    {
        const QRectF c = cards[1];
        const QImage small = enemy.scaled(130, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QPointF at(c.left() + 40, c.top() + 60);
        // The ring goes under the enemy. It starts 40 px above the picture's bottom and is 60 px
        // high, so 20 px show below the feet.
        p.drawImage(QRectF(at.x() - 10, at.y() + small.height() - 40, small.width() + 20, 60),
                    tinted(ringShoot, QColor(255, 190, 70)));
        p.drawImage(at, small);
        // Placed as a share of the scaled size, so the tap stays on the body when the picture's
        // proportions change.
        const QPointF tap(at.x() + small.width() * 0.55, at.y() + small.height() * 0.6);
        p.setPen(QPen(kCream, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(tap, 14, 14);
        p.drawEllipse(tap, 24, 24);
        p.setBrush(kAmber);
        p.drawEllipse(tap, 7, 7);
        text(p, font, QRectF(c.left() + 200, c.top() + 40, 250, 150), "TAP AN\nENEMY TO\nSHOOT IT", 3);
    }
    // 3. Charge: the fire icon and its five segments, two of them spent.
    {
        const QRectF c = cards[2];
        const QImage fire(res + "/common/uigame/ui_fire_icon.png");
        const QImage cell(res + "/common/uigame/ui_fire_charge.png");
        p.drawImage(QRectF(c.left() + 40, c.top() + 30, 64, 64), fire);
        for (int i = 0; i < 5; ++i)
        {
            p.setOpacity(i < 3 ? 1.0 : 0.25);
            p.drawImage(QRectF(c.left() + 112 + i * 30, c.top() + 38, 24, 48), cell);
        }
        // Opacity stays set on the painter, so without this the text and the health card would be
        // faded too.
        p.setOpacity(1.0);
        text(p, font, QRectF(c.left() + 10, c.top() + 104, 440, 120), "EVERY SHOT USES\nCHARGE. WAIT AND\nIT REFILLS.",
             3);
    }
    // 4. Health: a health pack and the health bar.
    {
        const QRectF c = cards[3];
        const QImage pack = healthPackPicture(res);
        if (!pack.isNull())
            p.drawImage(QPointF(c.left() + 40, c.top() + 40),
                        pack.scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        const QImage heart(res + "/common/uigame/ui_health_icon.png");
        const QImage bar(res + "/common/uigame/ui_health_bar.png");
        const QImage energy(res + "/common/uigame/ui_health_bar_energy.png");
        p.drawImage(QRectF(c.left() + 190, c.top() + 48, 48, 48), heart);
        p.drawImage(QRectF(c.left() + 242, c.top() + 54, 190, 36), bar);
        // Uses the same rectangle as the bar and comes after it, so the filling lines up with the
        // frame and lies on top.
        p.drawImage(QRectF(c.left() + 242, c.top() + 54, 190, 36), energy);
        text(p, font, QRectF(c.left() + 10, c.top() + 110, 440, 110), "WALK OVER HEALTH\nPACKS TO HEAL UP.", 3);
    }
    // The keys, for players at a keyboard.
    text(p, font, QRectF(0, 578, 1024, 20), "WASD/ARROWS WALK  SPACE/RIGHT CLICK SHOOT  TAB PLAYERS", 2);
    text(p, font, QRectF(0, 598, 1024, 20), "MENUS: ARROWS MOVE  ENTER PRESS  BACKSPACE BACK  ESC QUIT", 2);
    text(p, font, QRectF(0, 618, 1024, 20), "TAP ANYWHERE OR PRESS ENTER TO CLOSE", 2);
    return img;
}

} // namespace

namespace ThemeScreens
{

// The character pictures must come before the themes, because the help screens draw from the table
// filled here.
void generate(AssetWriter &out, const PixelFont &font)
{
    const QString res = out.resourcePath("");
    struct Picture
    {
        QString type, path;
    };
    const Picture pictures[] = {
        {"soldier", "tanks/uimenu/ui_soldier_cropped.png"}, {"tank", "tanks/uimenu/ui_tank_cropped.png"},
        {"burger", "dedaduz/uimenu/ui_burger_cropped.png"}, {"fries", "dedaduz/uimenu/ui_fries_cropped.png"},
        {"iBot", "androids/uimenu/ui_iBot_cropped.png"},    {"aBot", "androids/uimenu/ui_aBot_cropped.png"},
    };
    QHash<QString, QImage> rendered;
    for (const Picture &pic : pictures)
    {
        QString error;
        // Pictures stand on the splash stripe and rise above it; 300 px against the 1024 px
        // wide menu view.
        const QImage img = CharacterPicture::render(res, pic.type, 320, 300, &error);
        if (img.isNull())
        {
            // Reports the failure and goes on. The type is then absent from the table, and the
            // help screen that wants it gets a null image.
            out.fail("character picture " + pic.type + ": " + error);
            continue;
        }
        rendered.insert(pic.type, img);
        out.png(pic.path, img);
    }
    const Theme themes[] = {{"tanks", "tank", "soldier"}, {"dedaduz", "burger", "fries"}, {"androids", "iBot", "aBot"}};
    for (const Theme &t : themes)
    {
        // A name other than the first two falls through to the androids background, so a new theme
        // needs its own branch here.
        const QImage bg = t.name == "tanks"     ? tanksBackground()
                          : t.name == "dedaduz" ? dedaduzBackground()
                                                : androidsBackground();
        out.png(t.name + "/uimenu/ui_" + t.name + "_background.png", bg);
        out.png(t.name + "/uimenu/ui_" + t.name + "_helpscreen.png",
                helpScreen(out, font, bg, t, rendered.value(t.player), rendered.value(t.enemy)));
    }
}

} // namespace ThemeScreens
