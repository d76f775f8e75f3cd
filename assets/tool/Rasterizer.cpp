/*
 * Turns textured triangles into a picture in software, working at the supersampled size until the
 * end. draw() takes a model's corners through viewProjection, clips and projects them, and passes
 * screen triangles to triangle(), which tests them against the depth buffer and mixes texels from
 * sample() into the colour image. Both buffers persist between draws, so separate models can hide
 * one another. The camera must be set before draw(), and clear() must precede setBackground()
 * because it wipes the colour.
 */
#include "Rasterizer.h"

#include <QPainter>
#include <algorithm>
#include <cfloat>
#include <cmath>

// From here on width and height are the enlarged size: 320 x 200 with supersample 2 gives 640 x
// 400 buffers. depth and colour are sized from these members, which must therefore stay declared
// before them.
Rasterizer::Rasterizer(int w, int h, int supersample)
    : width(w * supersample), height(h * supersample), ss(supersample), depth(size_t(width) * size_t(height), FLT_MAX),
      colour(width, height, QImage::Format_ARGB32)
{
    colour.fill(Qt::transparent);
}

void Rasterizer::clear(const QColor &c)
{
    colour.fill(c);
    std::fill(depth.begin(), depth.end(), FLT_MAX);
}

void Rasterizer::setBackground(const QImage &image)
{
    // Only colour is painted, so after a clear() later geometry covers the picture whatever its
    // distance.
    QPainter p(&colour);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(0, 0, width, height), image);
}

void Rasterizer::setCamera(const Mat4 &view, const Mat4 &projection)
{
    viewProjection = projection * view;
}

QRgb Rasterizer::sample(const QImage &t, float u, float v) const
{
    // Texel centres lie at half positions, hence the 0.5. With a width of 4, u = 0.5 gives fx =
    // 1.5, an even mix of texels 1 and 2; u = 0 gives -0.5, which the clamps turn into texel 0
    // alone.
    const float fx = std::clamp(u, 0.0f, 1.0f) * float(t.width()) - 0.5f;
    const float fy = std::clamp(v, 0.0f, 1.0f) * float(t.height()) - 0.5f;
    const int x0 = std::clamp(int(std::floor(fx)), 0, t.width() - 1),
              y0 = std::clamp(int(std::floor(fy)), 0, t.height() - 1);
    const int x1 = std::min(x0 + 1, t.width() - 1), y1 = std::min(y0 + 1, t.height() - 1);
    const float ax = std::clamp(fx - float(x0), 0.0f, 1.0f), ay = std::clamp(fy - float(y0), 0.0f, 1.0f);
    const QRgb *r0 = reinterpret_cast<const QRgb *>(t.constScanLine(y0));
    const QRgb *r1 = reinterpret_cast<const QRgb *>(t.constScanLine(y1));
    const QRgb p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
    auto ch = [&](int shift) {
        const float a = float((p00 >> shift) & 255) * (1 - ax) + float((p10 >> shift) & 255) * ax;
        const float b = float((p01 >> shift) & 255) * (1 - ax) + float((p11 >> shift) & 255) * ax;
        return int(a * (1 - ay) + b * ay + 0.5f);
    };
    return qRgba(ch(16), ch(8), ch(0), ch(24));
}

void Rasterizer::triangle(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c, const QImage &tex,
                          const QColor &tint, Blend blend)
{
    // Twice the signed area. Dividing the weights by it makes them positive inside for either
    // winding; slivers are dropped because the division would blow up.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-8f)
        return;
    const int minX = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int maxX = std::min(width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int minY = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int maxY = std::min(height - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    const float tr = tint.redF(), tg = tint.greenF(), tb = tint.blueF(), ta = tint.alphaF();
    for (int y = minY; y <= maxY; ++y)
    {
        QRgb *row = reinterpret_cast<QRgb *>(colour.scanLine(y));
        const float py = float(y) + 0.5f;
        for (int x = minX; x <= maxX; ++x)
        {
            const float px = float(x) + 0.5f;
            const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            const float z = w0 * a.z + w1 * b.z + w2 * c.z;
            float &d = depth[size_t(y) * size_t(width) + size_t(x)];
            if (z >= d)
                continue;
            // Depth is linear on screen but u and v are not, so u/w, v/w and 1/w are interpolated
            // and then divided. Midway between w = 1, u = 0 and w = 3, u = 1 this gives (1/6) /
            // (2/3) = 0.25, not 0.5.
            const float invW = w0 * a.invW + w1 * b.invW + w2 * c.invW;
            const float u = (w0 * a.uOverW + w1 * b.uOverW + w2 * c.uOverW) / invW;
            const float v = (w0 * a.vOverW + w1 * b.vOverW + w2 * c.vOverW) / invW;
            const QRgb s = sample(tex, u, v);
            const float sr = float(qRed(s)) * tr, sg = float(qGreen(s)) * tg, sb = float(qBlue(s)) * tb;
            const float sa = float(qAlpha(s)) / 255.0f * ta;
            QRgb &dst = row[x];
            if (blend == Blend::Opaque)
            {
                // Cut-out texels leave depth alone too, so whatever lies behind the hole can still
                // be drawn later.
                if (sa < 0.5f)
                    continue;
                dst = qRgba(int(sr), int(sg), int(sb), 255);
                d = z;
            }
            else
            {
                // Source-over on colours not multiplied by alpha, hence the division by oa:
                // half-opaque red on an empty pixel stays full red with alpha 0.5. Depth is tested
                // but not written, so blended surfaces should follow the opaque ones, farthest
                // first.
                const float da = float(qAlpha(dst)) / 255.0f;
                const float oa = sa + da * (1 - sa);
                auto mixc = [&](float sc, int dc) {
                    return oa > 0 ? int((sc * sa + float(dc) * da * (1 - sa)) / oa) : 0;
                };
                dst = qRgba(mixc(sr, qRed(dst)), mixc(sg, qGreen(dst)), mixc(sb, qBlue(dst)), int(oa * 255));
            }
        }
    }
}

void Rasterizer::draw(const ObjModel &model, const QImage &texture, const Mat4 &modelMatrix, const QColor &tint,
                      Blend blend, bool cullBack)
{
    // sample() reads scan lines as QRgb, which needs this 32-bit layout.
    const QImage tex = texture.convertToFormat(QImage::Format_ARGB32);
    const Mat4 mvp = viewProjection * modelMatrix;
    struct Clip
    {
        float c[4];
        float u, v;
    };
    const float nearW = 0.05f;
    for (size_t i = 0; i + 2 < model.corners.size(); i += 3)
    {
        Clip in[3];
        for (int k = 0; k < 3; ++k)
        {
            const ObjModel::Corner &c = model.corners[i + size_t(k)];
            mvp.transform4(c.position, in[k].c);
            in[k].u = c.u;
            in[k].v = c.v;
        }
        // Clip against the near plane (w >= nearW): up to four corners remain.
        Clip poly[4];
        int n = 0;
        for (int k = 0; k < 3; ++k)
        {
            const Clip &a = in[k], &b = in[(k + 1) % 3];
            const bool aIn = a.c[3] >= nearW, bIn = b.c[3] >= nearW;
            if (aIn)
                poly[n++] = a;
            if (aIn != bIn)
            {
                // One end is inside and the other outside, so the divisor is not zero. From w =
                // 1.05 to w = -0.95, t is 0.5.
                const float t = (nearW - a.c[3]) / (b.c[3] - a.c[3]);
                Clip m;
                for (int j = 0; j < 4; ++j)
                    m.c[j] = a.c[j] + (b.c[j] - a.c[j]) * t;
                m.u = a.u + (b.u - a.u) * t;
                m.v = a.v + (b.v - a.v) * t;
                poly[n++] = m;
            }
        }
        // One corner in front gives 3 points, two give 4, three give 3; only a triangle wholly
        // behind the plane gives none.
        if (n < 3)
            continue;
        ScreenVertex sv[4];
        for (int k = 0; k < n; ++k)
        {
            const float w = poly[k].c[3];
            sv[k].x = (poly[k].c[0] / w * 0.5f + 0.5f) * float(width);
            sv[k].y = (0.5f - poly[k].c[1] / w * 0.5f) * float(height);
            sv[k].z = poly[k].c[2] / w;
            sv[k].invW = 1.0f / w;
            sv[k].uOverW = poly[k].u / w;
            sv[k].vOverW = poly[k].v / w;
        }
        // Counter-clockwise in GL's y-up screen space is front facing; image y runs down.
        const float area = (sv[1].x - sv[0].x) * (sv[2].y - sv[0].y) - (sv[1].y - sv[0].y) * (sv[2].x - sv[0].x);
        if (cullBack && area > 0)
            continue;
        triangle(sv[0], sv[1], sv[2], tex, tint, blend);
        if (n == 4)
            triangle(sv[0], sv[2], sv[3], tex, tint, blend);
    }
}

void Rasterizer::drawGroundSquare(const QImage &texture, const Mat4 &modelMatrix, const QColor &tint, Blend blend)
{
    ObjModel square;
    const Vec3 n(0, 1, 0);
    const ObjModel::Corner c00{Vec3(-0.5f, 0, 0.5f), n, 0, 1}, c10{Vec3(0.5f, 0, 0.5f), n, 1, 1};
    const ObjModel::Corner c11{Vec3(0.5f, 0, -0.5f), n, 1, 0}, c01{Vec3(-0.5f, 0, -0.5f), n, 0, 0};
    square.corners = {c00, c10, c11, c00, c11, c01};
    // Culling is off, so the square shows from below as well. Image row 0 lies along the -z edge.
    draw(square, texture, modelMatrix, tint, blend, false);
}

QImage Rasterizer::image() const
{
    if (ss == 1)
        return colour;
    return colour.scaled(width / ss, height / ss, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
