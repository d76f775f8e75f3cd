/*
 * Gives decal painting the toon shading's own colours and scatters repeatable specks over painted
 * areas.
 */
#include "ModelKit.h"

#include "Rng.h"
#include "ToonAtlas.h"

#include <QPainter>
#include <QRectF>

namespace ModelKit
{

QColor lit(const QColor &base, const Vec3 &normal, float gloss)
{
    return ToonAtlas::shade(base, ToonAtlas::lightFor(normal), gloss);
}

void grain(QPainter &p, const QRectF &r, int seed, int count, float size, int alpha)
{
    Rng rng(uint64_t(seed) * 7919u + 17u);
    // The saved state gives the caller its own pen and brush back.
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i)
    {
        const bool dark = rng.unit() < 0.6f;
        // Light specks get half the alpha of dark ones: alpha 40 paints white at 20.
        p.setBrush(dark ? QColor(0, 0, 0, alpha) : QColor(255, 255, 255, alpha / 2));
        const double s = double(size) * (0.5 + rng.unit());
        p.drawEllipse(QRectF(r.x() + rng.unit() * r.width(), r.y() + rng.unit() * r.height(), s, s));
    }
    p.restore();
}

} // namespace ModelKit
