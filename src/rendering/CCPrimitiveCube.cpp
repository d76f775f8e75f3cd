#include "rendering/CCPrimitiveCube.h"

#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"

namespace
{
const GLubyte stripIndices[34] = {0,  1,  2,  3,  3,  4,  4,  5,  6,  7,  7,  8,  8,  9,  10, 11, 11,
                                  12, 12, 13, 14, 15, 15, 16, 16, 17, 18, 19, 19, 20, 20, 21, 22, 23};
const GLubyte outlineIndices[16] = {0, 1, 3, 2, 0, 4, 5, 1, 5, 7, 3, 7, 6, 2, 6, 4};

// Unit-size corners of the faces front, right, back, left, bottom, top, four each.
const float faceCorners[72] = {
    -1, -1, 1,  1,  -1, 1,  -1, 1,  1,  1,  1,  1,  // front
    1,  -1, 1,  1,  -1, -1, 1,  1,  1,  1,  1,  -1, // right
    1,  -1, -1, -1, -1, -1, 1,  1,  -1, -1, 1,  -1, // back
    -1, -1, -1, -1, -1, 1,  -1, 1,  -1, -1, 1,  1,  // left
    -1, -1, 1,  1,  -1, 1,  -1, -1, -1, 1,  -1, -1, // bottom
    -1, 1,  1,  1,  1,  1,  -1, 1,  -1, 1,  1,  -1, // top
};
// Each face shows the whole texture, corners in the order of faceCorners. The texture
// coordinate array is always on, so a cube that set none would read past whatever shorter
// table was bound last.
const float faceTexCoords[48] = {
    0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0,
    0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0,
};
} // namespace

CCPrimitiveCube::CCPrimitiveCube()
{
    vertices = new float[72]();
}

void CCPrimitiveCube::setupCube(float size)
{
    if (!vertices)
    {
        vertices = new float[72]();
    }
    const float h = size * 0.5f;
    for (int i = 0; i < 72; ++i)
    {
        vertices[i] = faceCorners[i] * h;
    }
}

void CCPrimitiveCube::renderVertices(bool textured)
{
    (void)textured;
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    CCSetTexCoords(faceTexCoords);
    glDrawElements(GL_TRIANGLE_STRIP, 34, GL_UNSIGNED_BYTE, stripIndices);
}

void CCPrimitiveCube::renderOutline()
{
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    CCSetTexCoords(faceTexCoords);
    glDrawElements(GL_LINE_STRIP, 16, GL_UNSIGNED_BYTE, outlineIndices);
}
