/*
 * Measures a model tree by walking it from the root, carrying the combined matrix down and
 * widening one shared min/max pair with every transformed vertex. drawnBounds prepares the empty
 * box and the identity frame, and addTree does the recursion. The box is meaningful only when the
 * result is true.
 */
#include "game/ModelBounds.h"

#include "rendering/CCMatrix.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveBase.h"
#include "rendering/CCPrimitiveObj.h"

#include <algorithm>

namespace
{
bool addTree(CCModelBase *model, const CCMatrix &parent, CCVector3 &min, CCVector3 &max)
{
    if (!model)
    {
        return false;
    }
    model->refreshModelMatrix();
    // A vertex meets its own node's matrix first, then its parents'.
    CCMatrix world;
    // Vertices are row vectors, with the translation in row 3. If m[0][0] is 2, m[3][0] is 10 and
    // the other terms of that column are 0, a vertex at x = 3 lands at 16.
    multiply(world, model->modelMatrix, parent);
    bool found = false;
    for (int i = 0; i < model->primitives.count(); ++i)
    {
        const CCPrimitiveObj *mesh = dynamic_cast<const CCPrimitiveObj *>(model->primitives.get(i));
        // Other primitives and meshes without vertices add nothing, but the node's children are
        // still visited.
        if (!mesh || !mesh->vertices)
        {
            continue;
        }
        for (unsigned v = 0; v < mesh->vertexCount; ++v)
        {
            const float *p = mesh->vertices + v * 3;
            const float out[3] = {
                p[0] * world.m[0][0] + p[1] * world.m[1][0] + p[2] * world.m[2][0] + world.m[3][0],
                p[0] * world.m[0][1] + p[1] * world.m[1][1] + p[2] * world.m[2][1] + world.m[3][1],
                p[0] * world.m[0][2] + p[1] * world.m[1][2] + p[2] * world.m[2][2] + world.m[3][2],
            };
            min = CCVector3{std::min(min.x, out[0]), std::min(min.y, out[1]), std::min(min.z, out[2])};
            max = CCVector3{std::max(max.x, out[0]), std::max(max.y, out[1]), std::max(max.z, out[2])};
            found = true;
        }
    }
    for (int i = 0; i < model->models.count(); ++i)
    {
        // The call stands left of the || on purpose: the other way round, a tree that already
        // found a vertex would skip its remaining children.
        found = addTree(model->models.get(i), world, min, max) || found;
    }
    return found;
}
} // namespace

bool drawnBounds(CCModelBase *model, CCVector3 &min, CCVector3 &max)
{
    // Starts inside out, so the first vertex sets both corners. Without any vertex the box stays
    // that way.
    min = CCVector3{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    max = CCVector3{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    CCMatrix frame;
    identity(frame);
    return addTree(model, frame, min, max);
}
