// Helpers shared by the model generators: painting decals with the same toon shading as the
// ramps, and writing one model family (meshes + their texture).
#pragma once

#include "Vec3.h"

#include <QColor>

class QPainter;
class QRectF;

namespace ModelKit
{

// Colour of a flat face with the given normal under the toon lighting.
QColor lit(const QColor &base, const Vec3 &normal, float gloss = 0.2f);

// Soft grain so large painted areas do not look flat.
void grain(QPainter &p, const QRectF &r, int seed, int count, float size, int alpha);

} // namespace ModelKit
