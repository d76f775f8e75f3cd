#include "rendering/CCPrimitiveObj.h"

#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCIndexedMesh.h"
#include "rendering/CCObjFile.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CCPrimitiveObj::~CCPrimitiveObj()
{
    releaseArrays();
}

void CCPrimitiveObj::releaseArrays()
{
    indexed.reset();
    // The far mesh is borrowed, so the pointer is only cleared.
    farLevel = nullptr;
    farBelowPixels = 0.0f;
    // Nulling borrowed vertices and normals is what stops the base class from deleting another
    // primitive's arrays, so this has to run before CCPrimitiveBase::destruct(). When they are
    // owned, they are left for the base to free.
    if (sharedData)
    {
        vertices = nullptr;
        normals = nullptr;
        textureCoordinates = nullptr;
    }
    else
    {
        delete[] textureCoordinates;
        textureCoordinates = nullptr;
    }
    delete[] adjustedTextureCoordinates;
    adjustedTextureCoordinates = nullptr;
    scaledTextureCoordinates = false;
}

void CCPrimitiveObj::destruct()
{
    releaseArrays();
    CCPrimitiveBase::destruct();
}

bool CCPrimitiveObj::load(const char *path, CCResourceType resourceType)
{
    CCText fileName, data;
    CCFileManager::getFilePath(fileName, path, resourceType);
    const int length = CCFileManager::readFile(fileName.buffer, data);
    // Only a negative length means the read failed. A length of 0 passes here and is refused
    // later, as it yields no vertices.
    if (length < 0)
    {
        return false;
    }
    CCObjFile file;
    if (!file.parse(data.buffer, std::size_t(length)))
    {
        std::printf("CCPrimitiveObj::load(%s) : WARNING! %s\n", path, file.error().c_str());
        return false;
    }
    return build(file);
}

bool CCPrimitiveObj::loadFromText(const char *text, std::size_t length)
{
    CCObjFile file;
    return file.parse(text, length) && build(file);
}

void CCPrimitiveObj::includeInBox(const float *p)
{
    min.x = p[0] < min.x ? p[0] : min.x;
    max.x = p[0] > max.x ? p[0] : max.x;
    min.y = p[1] < min.y ? p[1] : min.y;
    max.y = p[1] > max.y ? p[1] : max.y;
    min.z = p[2] < min.z ? p[2] : min.z;
    max.z = p[2] > max.z ? p[2] : max.z;
}

// Fans every face of n >= 3 corners into triangles (0, k - 1, k). The parser has checked every
// vertex and normal index; a texture index it could not honour arrives as -1 and gives (0, 0).
bool CCPrimitiveObj::build(const CCObjFile &file)
{
    releaseArrays();
    CCPrimitiveBase::destruct();
    // Cleared only after releaseArrays() has used it; doing so earlier would make that call delete
    // a borrowed array.
    sharedData = false;
    movedToOrigin = false;

    vertexCount = unsigned(file.triangulatedVertexCount());
    // The trailing () zero-fills the arrays, so a corner without a normal keeps (0, 0, 0).
    textureCoordinates = new float[std::size_t(vertexCount) * 2]();
    vertices = new float[std::size_t(vertexCount) * 3]();
    normals = new float[std::size_t(vertexCount) * 3]();

    const bool hasNormals = !file.normals.empty();
    std::size_t out = 0, faceStart = 0;
    auto emit = [&](const CCObjFile::Corner &corner) {
        float *position = vertices + out * 3;
        const float *source = &file.positions[std::size_t(corner.vertex) * 3];
        position[0] = source[0];
        position[1] = source[1];
        position[2] = source[2];
        includeInBox(position);
        if (corner.texture >= 0)
        {
            const float *uv = &file.texCoords[std::size_t(corner.texture) * 2];
            textureCoordinates[out * 2] = uv[0];
            // v is flipped: 0.25 in the file is stored as 0.75.
            textureCoordinates[out * 2 + 1] = 1.0f - uv[1];
        }
        if (hasNormals && corner.normal >= 0)
        {
            const float *normal = &file.normals[std::size_t(corner.normal) * 3];
            normals[out * 3] = normal[0];
            normals[out * 3 + 1] = normal[1];
            normals[out * 3 + 2] = normal[2];
        }
        ++out;
    };
    for (const int corners : file.faceSizes)
    {
        const CCObjFile::Corner *face = file.corners.data() + faceStart;
        // A face of 4 corners runs k = 2 and 3 and emits corners 0, 1, 2 and 0, 2, 3: six
        // vertices, matching the parser's 3 x (4 - 2). Faces under 3 corners emit nothing, but
        // faceStart must still step over them.
        for (int k = 2; k < corners; ++k)
        {
            emit(face[0]);
            emit(face[k - 1]);
            emit(face[k]);
        }
        faceStart += std::size_t(corners);
    }

    size = CCVector3{max.x - min.x, max.y - min.y, max.z - min.z};
    // Finite numbers can still span more than a float holds (3e38 and -3e38): the size, the
    // origin and every vertex moved to it would turn infinite or undefined.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z))
    {
        releaseArrays();
        CCPrimitiveBase::destruct();
        vertexCount = 0;
        return false;
    }
    // The flat arrays stay beside the merged mesh because scaled texture coordinates are drawn
    // from them.
    indexed = CCIndexedMesh::merge(vertices, textureCoordinates, normals, vertexCount);
    return vertexCount > 0;
}

CCVector3 CCPrimitiveObj::getOrigin()
{
    // A box from 2 to 6 has its centre at 2 + 4 x 0.5 = 4. Once moved, the box no longer tells the
    // old centre, so the stored one is returned.
    if (!movedToOrigin)
    {
        origin = CCVector3{min.x + size.x * 0.5f, min.y + size.y * 0.5f, min.z + size.z * 0.5f};
    }
    return origin;
}

void CCPrimitiveObj::moveVerticesToOrigin()
{
    // getOrigin() still returns the old centre after a move, so a second pass would subtract it
    // again.
    if (movedToOrigin)
    {
        return;
    }
    moveVertices(getOrigin());
}

// Writes to the vertices in place, so call it only while this primitive owns them; on a copy it
// would shift the mesh for every model sharing it.
void CCPrimitiveObj::moveVertices(const CCVector3 &centre)
{
    origin = centre;
    // The box starts inside out, so the first vertex sets both ends. The size is left alone, since
    // a shift does not change it.
    min = CCVector3{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    max = CCVector3{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        float *position = vertices + std::size_t(i) * 3;
        position[0] -= centre.x;
        position[1] -= centre.y;
        position[2] -= centre.z;
        includeInBox(position);
    }
    movedToOrigin = true;
    // The merged mesh has positions of its own and would still draw at the old place.
    indexed = CCIndexedMesh::merge(vertices, textureCoordinates, normals, vertexCount);
}

void CCPrimitiveObj::copyFrom(const CCPrimitiveObj &cached)
{
    releaseArrays();
    // This drops the texture reference too, and the cached mesh's is not copied, so setTexture()
    // belongs after copyFrom().
    CCPrimitiveBase::destruct();
    sharedData = true;
    vertexCount = cached.vertexCount;
    vertices = cached.vertices;
    normals = cached.normals;
    textureCoordinates = cached.textureCoordinates;
    size = cached.size;
    min = cached.min;
    max = cached.max;
    movedToOrigin = cached.movedToOrigin;
    origin = cached.origin;
    indexed = cached.indexed;
    farLevel = cached.farLevel;
    farBelowPixels = cached.farBelowPixels;
}

void CCPrimitiveObj::adjustTextureUVs()
{
    CCTextureManager *manager = CCEngineTextureManager();
    if (!textureInfo || !manager || !manager->isTextureLoaded(textureInfo->textureIndex) || !textureCoordinates)
    {
        return;
    }
    const CCTextureBase *texture = manager->getTexture(textureInfo->textureIndex);
    // An image 100 wide in a texture allocated 128 wide gives 100 / 128 = 0.78125, so u = 1 lands
    // on the image's edge and not in the padding.
    const float uScale = texture->allocatedWidth > 0 ? float(texture->imageWidth) / float(texture->allocatedWidth)
                                                     : 1.0f;
    const float vScale = texture->allocatedHeight > 0 ? float(texture->imageHeight) / float(texture->allocatedHeight)
                                                      : 1.0f;
    if (!adjustedTextureCoordinates)
    {
        adjustedTextureCoordinates = new float[std::size_t(vertexCount) * 2];
    }
    scaledTextureCoordinates = uScale != 1.0f || vScale != 1.0f;
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        // Scaled from the file's values, not the previous result, so repeated calls do not
        // compound. The source array is never written, as other models may share it.
        adjustedTextureCoordinates[i * 2] = textureCoordinates[i * 2] * uScale;
        adjustedTextureCoordinates[i * 2 + 1] = textureCoordinates[i * 2 + 1] * vScale;
    }
}

// The enclosing sphere of the box, through the current model-view and projection: its
// diameter in pixels of the viewport's height (a perspective camera's m[1][1] is the
// cotangent of half its field of view).
bool CCPrimitiveObj::drawsFarLevel() const
{
    const CCCameraBase *camera = gCurrentCamera;
    if (!farLevel || !camera || scaledTextureCoordinates)
    {
        return false;
    }
    const CCMatrix &m = camera->matrixStack[camera->matrixStackIndex];
    const float c[3] = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    // The translation sits in row 3, so depth becomes the box centre's z in eye space, negative in
    // front of the eye.
    float depth = m.m[3][2], scale = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        depth += c[i] * m.m[i][2];
        // Each row's length is the scale along one axis. The largest is taken, so scales of 1, 2
        // and 1 count as 2 and the sphere is not underestimated.
        scale = std::max(scale, std::sqrt(m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2]));
    }
    const float diameter = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z) * scale;
    // Unless the whole sphere is in front of the eye, the fine mesh it is.
    if (-depth <= diameter * 0.5f)
    {
        return false;
    }
    // Diameter 2, m[1][1] of 1, a viewport 600 high and depth -10 give 2 x 1 x 600 / 20 = 60
    // pixels; a limit of 80 would then pick the far level.
    const float pixels = diameter * camera->projectionMatrix.m[1][1] * float(camera->viewportPixels.height) /
                         (2.0f * -depth);
    return pixels < farBelowPixels;
}

void CCPrimitiveObj::drawArrays(const float *uvs) const
{
    // The pointer comparison matters: the merged mesh carries the file's unscaled coordinates, so
    // any other array must go with the flat vertices.
    if (indexed && uvs == textureCoordinates)
    {
        CCSetPositionArray(3, GL_FLOAT, 0, indexed->positions.data());
        CCSetNormalArray(indexed->normals.empty() ? nullptr : indexed->normals.data());
        CCSetTexCoords(indexed->uvs.data());
        glDrawElements(GL_TRIANGLES, GLsizei(indexed->indices.size()), GL_UNSIGNED_INT, indexed->indices.data());
        return;
    }
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    CCSetNormalArray(normals);
    CCSetTexCoords(uvs);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertexCount));
}

void CCPrimitiveObj::renderVertices(bool textured)
{
    (void)textured;
    if (vertexCount == 0)
    {
        return;
    }
    // Applied before the level is chosen, because drawArrays() does not do it and the far mesh
    // needs this model's transform.
    CCApplyMatrices();
    // The far level shares the texture and its coordinates are the file's, so it stands in
    // only while this one's are unscaled too.
    if (drawsFarLevel())
    {
        farLevel->drawArrays(farLevel->textureCoordinates);
        return;
    }
    drawArrays(scaledTextureCoordinates && adjustedTextureCoordinates ? adjustedTextureCoordinates
                                                                      : textureCoordinates);
}
