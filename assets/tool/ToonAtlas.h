// One texture per model family: a band of colour ramps (one row per material, lit from dark on
// the left to bright on the right) and painted decal regions. Mesh vertices pick the ramp
// column from their normal, so the lighting is baked into texture coordinates and a model
// reads as shaded even under an unlit, texture-only shader.
#pragma once

#include "Vec3.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>
#include <vector>

class QPainter;

class ToonAtlas
{
public:
    using DecalPainter = std::function<void(QPainter &painter, const QRect &rect)>;

    ToonAtlas(int width, int height, int rowHeight = 12);

    int addMaterial(const QColor &base, float gloss = 0.35f);
    // A plain gradient from dark to bright, for glowing things that the toon ramp would darken.
    int addGradient(const QColor &dark, const QColor &bright);
    // Recolours a material; used to paint several textures over one UV layout.
    void setMaterial(int material, const QColor &base, float gloss = 0.35f);
    int addDecal(int width, int height, DecalPainter painter);
    void setDecalPainter(int decal, DecalPainter painter);

    // Texture coordinates in the OBJ convention (v grows upwards from the image's bottom edge).
    void rampUV(int material, float light, float &u, float &v) const;
    // s runs left to right and t top to bottom across the decal, both in [0, 1].
    void decalUV(int decal, float s, float t, float &u, float &v) const;

    // False when the materials and decals do not fit in the image.
    bool fits() const;
    QImage render() const;

    int width() const { return imageWidth; }
    int height() const { return imageHeight; }

    // Light in [0, 1] for a surface normal in model space (models face +z, light from the
    // upper front left).
    static float lightFor(const Vec3 &normal);
    // The toon ramp: cool shadow, base, warm light and a small highlight.
    static QColor shade(const QColor &base, float light, float gloss = 0.35f);

private:
    struct Material
    {
        QColor base;
        float gloss;
        QColor gradientDark; // valid for gradients only
    };
    struct Decal
    {
        QRect rect;
        DecalPainter painter;
    };

    int imageWidth;
    int imageHeight;
    int rowHeight;
    std::vector<Material> materials;
    std::vector<Decal> decals;
    int shelfX = 0;
    int shelfY = 0; // top of the current decal shelf, counted up from the image's bottom
    int shelfHeight = 0;
};
