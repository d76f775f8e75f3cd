// A small software renderer for previews: perspective, depth buffer, back-face culling,
// textured triangles with bilinear filtering, opaque and blended passes, supersampled.
#pragma once

#include "ObjModel.h"
#include "Vec3.h"

#include <QColor>
#include <QImage>
#include <vector>

class Rasterizer
{
public:
    Rasterizer(int width, int height, int supersample = 2);

    void clear(const QColor &colour);
    void setBackground(const QImage &image); // scaled to the whole target
    void setCamera(const Mat4 &view, const Mat4 &projection);

    enum class Blend
    {
        Opaque,
        Alpha
    };
    void draw(const ObjModel &model, const QImage &texture, const Mat4 &modelMatrix, const QColor &tint = Qt::white,
              Blend blend = Blend::Opaque, bool cullBack = true);
    // A textured square in the xz plane (y up normal), like the game's ground indicators.
    void drawGroundSquare(const QImage &texture, const Mat4 &modelMatrix, const QColor &tint, Blend blend);

    QImage image() const;

private:
    struct ScreenVertex
    {
        float x, y, z, invW, uOverW, vOverW;
    };
    void triangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c, const QImage &texture,
                  const QColor &tint, Blend blend);
    QRgb sample(const QImage &texture, float u, float v) const;

    int width, height, ss;
    std::vector<float> depth;
    QImage colour;
    Mat4 viewProjection;
};
