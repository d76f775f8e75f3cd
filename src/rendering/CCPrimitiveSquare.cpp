#include "rendering/CCPrimitiveSquare.h"

#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureManager.h"

namespace
{
const GLubyte outlineIndices[5] = {0, 1, 3, 2, 0};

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
} // namespace

CCPrimitiveSquare::CCPrimitiveSquare()
{
    vertices = new float[12]();
}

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
    (void)textured;
    if (customTextureCoordinates)
    {
        CCSetTexCoords(customTextureCoordinates);
    }
    else
    {
        CCSetDefaultTexCoords();
    }
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CCPrimitiveSquare::renderOutline()
{
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    glDrawElements(GL_LINE_STRIP, 5, GL_UNSIGNED_BYTE, outlineIndices);
}
