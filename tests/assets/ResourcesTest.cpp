// The generated content: every path the game builds exists in the run directory and loads
// (images decode as 32-bit, models parse with the game's OBJ reader and have a box), the font
// page covers printable ASCII, every country has a flag, and the models have the shapes the
// game's layout rules rely on.
#include "ResourcePaths.h"

#include "rendering/CCObjFile.h"
#include "rendering/CCPrimitiveObj.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string kRoot = std::string(KORVELIN_RUN_DIR) + "/";

QByteArray readAll(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Mesh
{
    bool ok = false;
    std::string error;
    CCObjFile file;
    std::unique_ptr<CCPrimitiveObj> primitive;
};

// Parses with the game's reader; also requires every corner to carry a texture coordinate and
// a normal, which the reader itself tolerates missing.
Mesh loadMesh(const std::string &path)
{
    Mesh m;
    const QByteArray text = readAll(path);
    if (text.isEmpty())
    {
        m.error = "cannot read";
        return m;
    }
    if (!m.file.parse(text.constData(), std::size_t(text.size())))
    {
        m.error = m.file.error();
        return m;
    }
    for (const CCObjFile::Corner &c : m.file.corners)
        if (c.texture < 0 || c.normal < 0)
        {
            m.error = "a face corner without texture coordinate or normal";
            return m;
        }
    for (size_t i = 0; i + 2 < m.file.normals.size(); i += 3)
    {
        const float *n = &m.file.normals[i];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length < 0.9f || length > 1.1f)
        {
            m.error = "a normal that is not of unit length";
            return m;
        }
    }
    m.primitive = std::make_unique<CCPrimitiveObj>();
    if (!m.primitive->loadFromText(text.constData(), std::size_t(text.size())))
    {
        m.error = "CCPrimitiveObj refused it";
        return m;
    }
    m.ok = true;
    return m;
}

std::string checkFile(const std::string &relative)
{
    const std::string path = kRoot + relative;
    if (!QFile::exists(QString::fromStdString(path)))
        return "missing";
    const QString suffix = QString::fromStdString(relative).section('.', -1);
    if (suffix == "png")
    {
        const QImage img(QString::fromStdString(path));
        if (img.isNull())
            return "does not decode";
        if (img.depth() != 32 || !img.hasAlphaChannel())
            return "not a 32-bit RGBA image";
        if (img.width() < 1 || img.height() < 1)
            return "empty image";
    }
    else if (suffix == "obj")
    {
        const Mesh m = loadMesh(path);
        if (!m.ok)
            return m.error;
        const CCVector3 s = m.primitive->size;
        if (m.primitive->vertexCount == 0 || !(s.x > 0 && s.y > 0 && s.z > 0))
            return "empty bounding box";
    }
    else if (suffix == "ogg")
    {
        // Decoding is the sound output's test; here the container and some content.
        const QByteArray bytes = readAll(path);
        if (!bytes.startsWith("OggS") || !bytes.contains("vorbis") || bytes.size() < 2048)
            return "not an Ogg Vorbis stream";
    }
    else if (readAll(path).trimmed().isEmpty())
    {
        return "empty file";
    }
    return "";
}

TEST(Resources, EveryPathTheGameBuildsExistsAndLoads)
{
    const std::vector<std::string> paths = ResourcePaths::all();
    EXPECT_GT(paths.size(), 100u); // guards against an empty table
    for (const std::string &p : paths)
        EXPECT_EQ(checkFile(p), "") << p;
}

TEST(Resources, TheBuildsThemeHasItsLevelAndMenus)
{
    const std::string theme = KORVELIN_CLIENT_ID;
    for (const std::string &p : {"Resources/" + theme + "/levels/level_" + theme + "_texture.png",
                                 "Resources/" + theme + "/uimenu/ui_" + theme + "_background.png",
                                 "Resources/" + theme + "/uimenu/ui_" + theme + "_helpscreen.png"})
        EXPECT_EQ(checkFile(p), "") << p;
}

struct Glyph
{
    double left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
};

// Read the way the game does: one line per glyph, numbers through atof: the cell's corners
// and the glyph's size in font units.
std::vector<Glyph> readGlyphs()
{
    std::vector<Glyph> glyphs;
    const QList<QByteArray> lines = readAll(kRoot + "Resources/common/fonts/PressStartK.data").split('\n');
    for (const QByteArray &line : lines)
    {
        const QList<QByteArray> v = line.split(',');
        Glyph g;
        if (v.size() >= 4)
        {
            g.left = std::atof(v[0].constData());
            g.top = std::atof(v[1].constData());
            g.right = std::atof(v[2].constData());
            g.bottom = std::atof(v[3].constData());
        }
        if (v.size() >= 6)
        {
            g.width = std::atof(v[4].constData());
            g.height = std::atof(v[5].constData());
        }
        glyphs.push_back(g);
    }
    return glyphs;
}

bool hasInk(const QImage &page, const Glyph &g)
{
    const int x0 = int(g.left * page.width()), x1 = int(g.right * page.width());
    const int y0 = int(g.top * page.height()), y1 = int(g.bottom * page.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (qAlpha(page.pixel(x, y)) > 128)
                return true;
    return false;
}

// Printable ASCII, Latin-1 and Latin Extended-A each have a glyph with ink (the spaces excepted),
// all 1 x 1 font units (a monospaced font), each in its own cell; glyph 0 is the stand-in.
TEST(Resources, FontPageHasEveryPrintableGlyphAndTheFallback)
{
    const std::vector<Glyph> glyphs = readGlyphs();
    ASSERT_EQ(glyphs.size(), 0x180u);
    const QImage page(QString::fromStdString(kRoot + "Resources/common/fonts/PressStartK.png"));
    ASSERT_FALSE(page.isNull());
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < 0x180; ++c)
    {
        if ((c != 0 && c < 32) || (c >= 127 && c < 0xA0))
            continue;
        SCOPED_TRACE(c);
        const Glyph &g = glyphs[size_t(c)];
        ASSERT_TRUE(g.left >= 0 && g.right <= 1 && g.top >= 0 && g.bottom <= 1 && g.right > g.left && g.bottom > g.top);
        EXPECT_DOUBLE_EQ(g.width, 1.0);
        EXPECT_DOUBLE_EQ(g.height, 1.0);
        EXPECT_EQ(hasInk(page, g), c != ' ' && c != 0xA0);
        cells.emplace_back(int(g.left * page.width()), int(g.top * page.height()));
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "two glyphs share a cell";
    // Control characters draw nothing and take no room.
    EXPECT_EQ(glyphs[10].right - glyphs[10].left, 0.0);
    EXPECT_EQ(glyphs[0x85].width, 0.0);
}

TEST(Resources, EveryCountryCodeAndUkHasAFlag)
{
    QFile iso("/usr/share/iso-codes/json/iso_3166-1.json");
    ASSERT_TRUE(iso.open(QIODevice::ReadOnly)) << "the iso-codes package lists the countries (scripts/setup.sh)";
    const QJsonArray countries = QJsonDocument::fromJson(iso.readAll()).object().value("3166-1").toArray();
    ASSERT_GT(countries.size(), 240);
    std::vector<std::string> codes = {"uk"};
    for (const QJsonValue &c : countries)
        codes.push_back(c.toObject().value("alpha_2").toString().toLower().toStdString());
    for (const std::string &code : codes)
        EXPECT_EQ(checkFile("Resources/common/flags/flag_" + code + ".png"), "") << code;
}

CCVector3 sizeOf(const std::string &relative)
{
    const Mesh m = loadMesh(kRoot + relative);
    EXPECT_TRUE(m.ok) << relative << ": " << m.error;
    return m.ok ? m.primitive->size : CCVector3();
}

// The character layouts place parts by their boxes' sizes and assume each part's box is centred
// on its origin (the files are written that way, so centring them again changes nothing).
TEST(Resources, CharacterPartsAreCentredOnTheirBoxes)
{
    for (const char *type : ResourcePaths::kCharacterTypes)
        for (const std::string &f : ResourcePaths::characterFiles(type))
        {
            if (f.size() < 4 || f.compare(f.size() - 4, 4, ".obj") != 0)
                continue;
            Mesh m = loadMesh(kRoot + f);
            ASSERT_TRUE(m.ok) << f;
            const CCVector3 c = m.primitive->getOrigin(), s = m.primitive->size;
            EXPECT_NEAR(c.x, 0.0f, 0.01f * s.x) << f;
            EXPECT_NEAR(c.y, 0.0f, 0.01f * s.y) << f;
            EXPECT_NEAR(c.z, 0.0f, 0.01f * s.z) << f;
        }
}

// World sizes after the character factory's scaling rules: every fighter stands between 8 and
// 30 units tall and none is wider than two collision boxes.
TEST(Resources, CharactersScaleToSensibleSizes)
{
    const std::string soldier = "Resources/tanks/bots/soldier/", dedaduz = "Resources/dedaduz/bots/";
    const std::string androids = "Resources/androids/bots/";
    struct Case
    {
        std::string name;
        float height, width;
    };
    std::vector<Case> cases;
    {
        const CCVector3 b = sizeOf("Resources/tanks/bots/tank/tank_body.obj");
        const CCVector3 h = sizeOf("Resources/tanks/bots/tank/tank_head.obj");
        const float s = 20.0f / std::max(b.y, b.x);
        // The turret is lifted by half its height above the hull's centre: its top is the tank's.
        cases.push_back({"tank", (b.y * 0.5f + h.y) * s, std::max(b.x, h.x) * s});
    }
    for (const char *type : {"soldier", "miniche"})
    {
        const CCVector3 b = sizeOf(soldier + "soldier_body.obj"), h = sizeOf(soldier + type + "_head.obj");
        const float s = 15.0f / std::max(b.x, h.x);
        cases.push_back({type, (b.y + h.y) * s, std::max(b.x, h.x) * s});
    }
    for (const char *body : {"burger", "doubleburger", "fries"})
    {
        const CCVector3 b = sizeOf(dedaduz + body + ".obj");
        const float s = 15.0f / std::max(b.y, b.x);
        cases.push_back({body, b.y * s, b.x * s});
    }
    for (const char *type : {"iBot", "aBot", "weBot"})
    {
        const std::string p = androids + type + "/" + type + "_";
        const CCVector3 b = sizeOf(p + "body.obj"), h = sizeOf(p + "head.obj");
        float s = 15.0f / b.x;
        if ((b.y + h.y) * s > 20.0f)
            s = 20.0f / (b.y + h.y);
        cases.push_back({type, (b.y + h.y) * s, b.x * s});
    }
    for (const Case &c : cases)
    {
        EXPECT_GT(c.height, 8.0f) << c.name;
        EXPECT_LT(c.height, 30.0f) << c.name;
        EXPECT_LT(c.width, 37.5f) << c.name;
    }
}

// The arena lifts a level object by half its (cubic) box and lowers the model by half its scaled
// height: the model rests on the floor exactly when its height is half its width.
TEST(Resources, LevelObjectsRestOnTheFloor)
{
    std::vector<std::string> objects = {kRoot + "Resources/common/levels/barbedwire.obj"};
    for (const char *served : {"crate", "barrel", "rock", "wallblock"})
        objects.push_back(std::string(KORVELIN_SERVED_MODEL_DIR) + "/" + served + ".obj");
    for (const std::string &path : objects)
    {
        const Mesh m = loadMesh(path);
        ASSERT_TRUE(m.ok) << path << ": " << m.error;
        const CCVector3 s = m.primitive->size;
        EXPECT_NEAR(s.y, s.x * 0.5f, s.x * 0.01f) << path;
        EXPECT_LE(s.z, s.x * 1.05f) << path << " fits its cubic collision box";
        const std::string texture = path.substr(0, path.size() - 4) + "_diffuse.png";
        EXPECT_FALSE(QImage(QString::fromStdString(texture)).isNull()) << texture;
    }
}

} // namespace

// A far variant stands in for its model where the model is small on screen, placed where the
// fine one is: it must be cheaper, keep the fine mesh's box (within a pixel at the largest
// span it is drawn at), and not wander off its centre.
TEST(Resources, FarVariantsAreCheaperAndKeepTheirModelsBox)
{
    QDirIterator files(QString::fromStdString(kRoot + "Resources"), {"*_far.obj"}, QDir::Files,
                       QDirIterator::Subdirectories);
    int found = 0;
    while (files.hasNext())
    {
        const std::string farPath = files.next().toStdString();
        const std::string finePath = farPath.substr(0, farPath.size() - 8) + ".obj";
        SCOPED_TRACE(farPath);
        ++found;
        const Mesh fine = loadMesh(finePath), far = loadMesh(farPath);
        ASSERT_TRUE(fine.ok) << fine.error;
        ASSERT_TRUE(far.ok) << far.error;
        EXPECT_LT(far.primitive->vertexCount, fine.primitive->vertexCount);
        const CCPrimitiveObj &f = *fine.primitive, &c = *far.primitive;
        const float diagonal = std::sqrt(f.size.x * f.size.x + f.size.y * f.size.y + f.size.z * f.size.z);
        const float pixel = diagonal / 100.0f; // the smallest farthest-drawn span any kind uses
        const float lows[3] = {c.min.x - f.min.x, c.min.y - f.min.y, c.min.z - f.min.z};
        const float highs[3] = {f.max.x - c.max.x, f.max.y - c.max.y, f.max.z - c.max.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GT(lows[axis], -pixel) << "axis " << axis;
            EXPECT_LT(lows[axis], 2.0f * pixel) << "axis " << axis;
            EXPECT_GT(highs[axis], -pixel) << "axis " << axis;
            EXPECT_LT(highs[axis], 2.0f * pixel) << "axis " << axis;
        }
    }
    EXPECT_GT(found, 0);
}
