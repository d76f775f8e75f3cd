#include "rendering/CCPrimitiveSquare.h"

#include "rendering/CCCameraBase.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCSpriteOutline.h"
#include "rendering/CCSquareBatch.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureManager.h"

#include <algorithm>
#include <cmath>

namespace
{
const GLubyte outlineIndices[5] = {0, 1, 3, 2, 0};

// What llvmpipe spends on one more triangle of a sprite, in blended fragments (about 1.3 us
// against 8 ns a fragment, measured at 1280x720): the outline is drawn only when it saves more.
constexpr float kFragmentsPerTriangle = 200.0f;
// Triangles of the two outline shapes: an octagon, and the band between two octagons.
constexpr int kOctagonTriangles = CCSpriteOutline::sides - 2;
constexpr int kBandTriangles = CCSpriteOutline::sides * 2;

// Image / allocated size of the primitive's texture; (1, 1) without one.
void textureRatios(const CCPrimitiveBase::TextureInfo *info, float &u, float &v)
{
    u = v = 1.0f;
    CCTextureManager *manager = CCEngineTextureManager();
    if (!info || !manager || !manager->isTextureLoaded(info->textureIndex))
    {
        return;
    }
    const CCTextureBase *texture = manager->getTexture(info->textureIndex);
    if (texture->allocatedWidth > 0)
    {
        u = float(texture->imageWidth) / float(texture->allocatedWidth);
    }
    if (texture->allocatedHeight > 0)
    {
        v = float(texture->imageHeight) / float(texture->allocatedHeight);
    }
}

// The strip's corners (0, 1, 2, 3 with 0 + 3 = 1 + 2) span a flat parallelogram.
bool isParallelogram(const float *vertices)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float across = vertices[axis] + vertices[9 + axis];
        const float other = vertices[3 + axis] + vertices[6 + axis];
        if (std::fabs(across - other) > 1.0e-5f * (std::fabs(across) + std::fabs(other) + 1.0f))
        {
            return false;
        }
    }
    return true;
}

// The strip's area on screen in pixels, through the model-view-projection m; false when a
// corner lies behind the eye.
bool screenArea(const float *vertices, const CCMatrix &m, const CCCameraBase &camera, float &area)
{
    const float halfWidth = float(camera.viewportPixels.width) * 0.5f;
    const float halfHeight = float(camera.viewportPixels.height) * 0.5f;
    float screen[4][2];
    const int strip[4] = {0, 1, 3, 2}; // round the square
    for (int i = 0; i < 4; ++i)
    {
        const float *p = vertices + strip[i] * 3;
        float clip[4];
        for (int j = 0; j < 4; ++j)
        {
            clip[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
        }
        if (!(clip[3] > 1.0e-6f))
        {
            return false;
        }
        screen[i][0] = clip[0] / clip[3] * halfWidth;
        screen[i][1] = clip[1] / clip[3] * halfHeight;
    }
    float twiceArea = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        twiceArea += screen[i][0] * screen[(i + 1) % 4][1] - screen[(i + 1) % 4][0] * screen[i][1];
    }
    area = std::fabs(twiceArea) * 0.5f;
    return true;
}
} // namespace

CCPrimitiveSquare::CCPrimitiveSquare()
{
    vertices = new float[12]();
}

// The outline's triangles for the current vertices: a fan over the octagon, or a strip round
// the band, both wound as the square's own strip so that culling treats them alike.
struct CCPrimitiveSquare::OutlineMesh
{
    static constexpr int maxVertices = (CCSpriteOutline::sides + 1) * 2;

    float builtFrom[12] = {};
    CCSpriteOutline outline;
    float positions[maxVertices * 3] = {};
    float uvs[maxVertices * 2] = {};
    int count = 0;
    GLenum mode = GL_TRIANGLE_FAN;

    bool matches(const float *vertices, const CCSpriteOutline &wanted) const
    {
        for (int i = 0; i < 12; ++i)
        {
            if (builtFrom[i] != vertices[i])
            {
                return false;
            }
        }
        if (outline.innerRadius != wanted.innerRadius)
        {
            return false;
        }
        for (int k = 0; k < CCSpriteOutline::sides; ++k)
        {
            if (outline.corners[k][0] != wanted.corners[k][0] || outline.corners[k][1] != wanted.corners[k][1])
            {
                return false;
            }
        }
        return true;
    }

    // With the default table, texture coordinate (u, v) sits at v2 + u (v3 - v2) + v (v0 - v2):
    // exactly where the square's own triangles put it, as long as the square is a parallelogram.
    void add(const float *vertices, float u, float v)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const float v0 = vertices[axis], v2 = vertices[6 + axis], v3 = vertices[9 + axis];
            positions[count * 3 + axis] = v2 + u * (v3 - v2) + v * (v0 - v2);
        }
        uvs[count * 2] = u;
        uvs[count * 2 + 1] = v;
        ++count;
    }

    // The square's strip runs clockwise in texture space, and so do these: the octagon's
    // corners are counter-clockwise, so both walk them backwards.
    void build(const float *vertices, const CCSpriteOutline &wanted)
    {
        for (int i = 0; i < 12; ++i)
        {
            builtFrom[i] = vertices[i];
        }
        outline = wanted;
        count = 0;
        if (wanted.innerRadius > 0.0f)
        {
            mode = GL_TRIANGLE_STRIP;
            for (int step = 0; step <= CCSpriteOutline::sides; ++step)
            {
                const int k = (CCSpriteOutline::sides - step) % CCSpriteOutline::sides;
                const float x = wanted.corners[k][0] - 0.5f, y = wanted.corners[k][1] - 0.5f;
                const float scale = wanted.innerRadius / std::sqrt(x * x + y * y);
                add(vertices, 0.5f + x * scale, 0.5f + y * scale);
                add(vertices, wanted.corners[k][0], wanted.corners[k][1]);
            }
        }
        else
        {
            mode = GL_TRIANGLE_FAN;
            for (int k = CCSpriteOutline::sides - 1; k >= 0; --k)
            {
                add(vertices, wanted.corners[k][0], wanted.corners[k][1]);
            }
        }
    }
};

CCPrimitiveSquare::~CCPrimitiveSquare()
{
    delete[] customTextureCoordinates;
}

void CCPrimitiveSquare::setVertex(int index, float x, float y, float z)
{
    if (!vertices)
    {
        vertices = new float[12]();
    }
    vertices[index * 3] = x;
    vertices[index * 3 + 1] = y;
    vertices[index * 3 + 2] = z;
}

void CCPrimitiveSquare::setupZFacing(float width, float height, float z)
{
    const float w = width * 0.5f, h = height * 0.5f;
    setVertex(0, -w, -h, z);
    setVertex(1, w, -h, z);
    setVertex(2, -w, h, z);
    setVertex(3, w, h, z);
}

void CCPrimitiveSquare::setupXFacing(float x, float height, float depth)
{
    const float h = height * 0.5f, d = depth * 0.5f;
    setVertex(0, x, -h, -d);
    setVertex(1, x, -h, d);
    setVertex(2, x, h, -d);
    setVertex(3, x, h, d);
}

void CCPrimitiveSquare::setupYFacing(float width, float height, float depth, bool withNormals, float normalY)
{
    const float w = width * 0.5f, h = height * 0.5f, d = depth * 0.5f;
    setVertex(0, -w, h, d);
    setVertex(1, w, h, d);
    setVertex(2, -w, h, -d);
    setVertex(3, w, h, -d);
    if (withNormals)
    {
        if (!normals)
        {
            normals = new float[12]();
        }
        for (int i = 0; i < 4; ++i)
        {
            normals[i * 3] = 0.0f;
            normals[i * 3 + 1] = normalY;
            normals[i * 3 + 2] = 0.0f;
        }
    }
}

void CCPrimitiveSquare::setupQuad(float bottomLeftX, float bottomRightX, float topLeftX, float topRightX, float bottomY,
                                  float topY, float bottomZ, float topZ)
{
    setVertex(0, bottomLeftX, bottomY, bottomZ);
    setVertex(1, bottomRightX, bottomY, bottomZ);
    setVertex(2, topLeftX, topY, topZ);
    setVertex(3, topRightX, topY, topZ);
}

void CCPrimitiveSquare::setTextureUVs(float left, float bottom, float right, float top)
{
    float u, v;
    textureRatios(textureInfo, u, v);
    if (!customTextureCoordinates)
    {
        customTextureCoordinates = new float[8];
    }
    const float uvs[8] = {left * u, top * v, right * u, top * v, left * u, bottom * v, right * u, bottom * v};
    for (int i = 0; i < 8; ++i)
    {
        customTextureCoordinates[i] = uvs[i];
    }
    userTextureUVs = true;
}

void CCPrimitiveSquare::destruct()
{
    delete[] customTextureCoordinates;
    customTextureCoordinates = nullptr;
    outlineMesh.reset();
    cutQuad.reset();
    CCPrimitiveBase::destruct();
}

void CCPrimitiveSquare::adjustTextureUVs()
{
    if (userTextureUVs)
    {
        return;
    }
    float u, v;
    textureRatios(textureInfo, u, v);
    if (u == 1.0f && v == 1.0f)
    {
        delete[] customTextureCoordinates;
        customTextureCoordinates = nullptr;
        return;
    }
    if (!customTextureCoordinates)
    {
        customTextureCoordinates = new float[8];
    }
    const float uvs[8] = {0.0f, v, u, v, 0.0f, 0.0f, u, 0.0f};
    for (int i = 0; i < 8; ++i)
    {
        customTextureCoordinates[i] = uvs[i];
    }
}

void CCPrimitiveSquare::renderVertices(bool textured)
{
    const CCMatrix mvp = CCCurrentModelViewProjection();
    // Looked up once a draw: both the outline and the cut to the bounds start from it.
    const CCSpriteOutline *cuttable = cuttableOutline(textured);
    if (const CCSpriteOutline *outline = outlineToDraw(cuttable, mvp))
    {
        renderOutlineMesh(*outline, mvp);
        return;
    }
    const float *uvs = customTextureCoordinates ? customTextureCoordinates : CCDefaultTexCoords();
    if (cuttable && renderCutToBounds(*cuttable, uvs, mvp))
    {
        return;
    }
    drawVertices(GL_TRIANGLE_STRIP, 4, vertices, uvs, mvp);
}

void CCPrimitiveSquare::drawVertices(unsigned mode, int count, const float *positions, const float *uvs,
                                     const CCMatrix &mvp)
{
    if (CCBatchSquare(mode, count, positions, uvs, mvp))
    {
        return;
    }
    CCApplyMatrices();
    CCSetTexCoords(uvs);
    CCSetPositionArray(3, GL_FLOAT, 0, positions);
    glDrawArrays(mode, 0, count);
}

const CCSpriteOutline *CCPrimitiveSquare::cuttableOutline(bool textured) const
{
    // Only where the fragments left out would change nothing: blended (the one blend function
    // the renderer sets), no depth written, over a flat parallelogram.
    if (!textured || !textureInfo || !vertices || !CCBlendEnabled() || (CCDepthTestEnabled() && CCDepthWriteEnabled()))
    {
        return nullptr;
    }
    CCTextureManager *manager = CCEngineTextureManager();
    if (!manager || !manager->isTextureLoaded(textureInfo->textureIndex))
    {
        return nullptr;
    }
    if (!isParallelogram(vertices))
    {
        return nullptr;
    }
    return &manager->getTexture(textureInfo->textureIndex)->outline;
}

namespace
{
// Where the cut edges (low u, low v, high u, high v) lie across a square whose corners show
// left/right/bottom/top: s0 and s1 from its left edge, t0 and t1 from its bottom edge, 0 at that
// edge and 1 at the other.
void cutAcross(float left, float right, float bottom, float top, const float (&cut)[4], float (&st)[4])
{
    const auto across = [](float value, float from, float to) { return (value - from) / (to - from); };
    st[0] = across(left < right ? cut[0] : cut[2], left, right);
    st[1] = across(left < right ? cut[2] : cut[0], left, right);
    st[2] = across(bottom < top ? cut[1] : cut[3], bottom, top);
    st[3] = across(bottom < top ? cut[3] : cut[1], bottom, top);
}

// Exact at the ends, so that an uncut edge stays where it was.
float mix(float a, float b, float f)
{
    return f == 0.0f ? a : f == 1.0f ? b : a + f * (b - a);
}
} // namespace

bool CCPrimitiveSquare::renderCutToBounds(const CCSpriteOutline &outline, const float *uvs, const CCMatrix &mvp)
{
    // Vertex 0 shows (left, top), 1 (right, top), 2 (left, bottom), 3 (right, bottom), either
    // way round; anything else (turned coordinates) is drawn whole.
    const float left = uvs[4], right = uvs[6], bottom = uvs[5], top = uvs[1];
    if (uvs[0] != left || uvs[2] != right || uvs[3] != top || uvs[7] != bottom)
    {
        return false;
    }
    float ratioU, ratioV;
    textureRatios(textureInfo, ratioU, ratioV);
    const float low[2] = {std::min(left, right), std::min(bottom, top)};
    const float high[2] = {std::max(left, right), std::max(bottom, top)};
    // Beyond the texture the repeat wrap shows its other side.
    if (low[0] < 0.0f || low[1] < 0.0f || high[0] > ratioU || high[1] > ratioV)
    {
        return false;
    }
    const float cut[4] = {std::max(low[0], outline.bounds[0] * ratioU), std::max(low[1], outline.bounds[1] * ratioV),
                          std::min(high[0], outline.bounds[2] * ratioU), std::min(high[1], outline.bounds[3] * ratioV)};
    if (cut[0] >= cut[2] || cut[1] >= cut[3])
    {
        return true; // nothing that can show
    }
    if (cut[0] == low[0] && cut[1] == low[1] && cut[2] == high[0] && cut[3] == high[1])
    {
        return false;
    }
    float st[4];
    cutAcross(left, right, bottom, top, cut, st);
    drawCut(st, left, right, bottom, top, mvp);
    return true;
}

void CCPrimitiveSquare::drawCut(const float (&st)[4], float left, float right, float bottom, float top,
                                const CCMatrix &mvp)
{
    if (!cutQuad)
    {
        cutQuad = std::make_unique<float[]>(20);
    }
    float *positions = cutQuad.get();
    float *cutUVs = positions + 12;
    const float corners[4][2] = {{st[0], st[3]}, {st[1], st[3]}, {st[0], st[2]}, {st[1], st[2]}};
    for (int i = 0; i < 4; ++i)
    {
        const float s = corners[i][0], t = corners[i][1];
        for (int axis = 0; axis < 3; ++axis)
        {
            const float lower = mix(vertices[6 + axis], vertices[9 + axis], s);
            const float upper = mix(vertices[axis], vertices[3 + axis], s);
            positions[i * 3 + axis] = mix(lower, upper, t);
        }
        cutUVs[i * 2] = mix(left, right, s);
        cutUVs[i * 2 + 1] = mix(bottom, top, t);
    }
    drawVertices(GL_TRIANGLE_STRIP, 4, positions, cutUVs, mvp);
}

const CCSpriteOutline *CCPrimitiveSquare::outlineToDraw(const CCSpriteOutline *cuttable, const CCMatrix &mvp) const
{
    // The outline is cut from the whole texture.
    if (customTextureCoordinates || !cuttable || !cuttable->trims)
    {
        return nullptr;
    }
    const CCSpriteOutline &outline = *cuttable;

    // The square's size on screen decides whether the extra triangles pay. A corner behind the
    // eye leaves the size unknown; the outline is right either way.
    const CCCameraBase *camera = gCurrentCamera;
    if (!camera)
    {
        return &outline;
    }
    float area = 0.0f;
    if (!screenArea(vertices, mvp, *camera, area))
    {
        return &outline;
    }
    const float saved = area * (1.0f - outline.coveredFraction);
    const int extraTriangles = (outline.innerRadius > 0.0f ? kBandTriangles : kOctagonTriangles) - 2;
    return saved > kFragmentsPerTriangle * float(extraTriangles) ? &outline : nullptr;
}

void CCPrimitiveSquare::renderOutlineMesh(const CCSpriteOutline &outline, const CCMatrix &mvp)
{
    if (!outlineMesh)
    {
        outlineMesh = std::make_unique<OutlineMesh>();
    }
    if (outlineMesh->count == 0 || !outlineMesh->matches(vertices, outline))
    {
        outlineMesh->build(vertices, outline);
    }
    drawVertices(outlineMesh->mode, outlineMesh->count, outlineMesh->positions, outlineMesh->uvs, mvp);
}

void CCPrimitiveSquare::renderOutline()
{
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    glDrawElements(GL_LINE_STRIP, 5, GL_UNSIGNED_BYTE, outlineIndices);
}
