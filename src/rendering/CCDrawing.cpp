#include "rendering/CCDrawing.h"

#include "engine/CCVector3.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"

namespace
{
// Corner k of a box has x from bit 0, y from bit 1 and z from bit 2 (0 min, 1 max).
const GLubyte cubeSolidIndices[14] = {0, 1, 2, 3, 7, 1, 5, 4, 7, 6, 2, 4, 0, 1};
const GLubyte cubeOutlineIndices[16] = {0, 1, 3, 2, 0, 4, 5, 1, 5, 7, 3, 7, 6, 2, 6, 4};

const float unitCubeVertices[24] = {
    -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f,
    -1.0f, -1.0f, 1.0f,  1.0f, -1.0f, 1.0f,  -1.0f, 1.0f, 1.0f,  1.0f, 1.0f, 1.0f,
};

// Texture coordinates for up to eight vertices (u from bit 0, v from bit 1, as the corners).
// The coordinate array is always on: a shape with more vertices than the caller's table (the
// four-corner default) would otherwise have GL read past its end.
const float cornerTexCoords[16] = {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1};

void drawCubeVertices(const float *vertices, bool outline)
{
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    CCSetTexCoords(cornerTexCoords);
    if (outline)
    {
        glDrawElements(GL_LINE_STRIP, 16, GL_UNSIGNED_BYTE, cubeOutlineIndices);
    }
    else
    {
        glDrawElements(GL_TRIANGLE_STRIP, 14, GL_UNSIGNED_BYTE, cubeSolidIndices);
    }
}
} // namespace

void CCDrawCube(const CCVector3 &min, const CCVector3 &max, bool outline)
{
    float vertices[24];
    for (int k = 0; k < 8; ++k)
    {
        vertices[k * 3 + 0] = (k & 1) ? max.x : min.x;
        vertices[k * 3 + 1] = (k & 2) ? max.y : min.y;
        vertices[k * 3 + 2] = (k & 4) ? max.z : min.z;
    }
    drawCubeVertices(vertices, outline);
}

void CCDrawUnitCube(bool outline)
{
    drawCubeVertices(unitCubeVertices, outline);
}

void CCDrawLine(const CCVector3 &start, const CCVector3 &end)
{
    const float vertices[6] = {start.x, start.y, start.z, end.x, end.y, end.z};
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    CCSetTexCoords(cornerTexCoords);
    glDrawArrays(GL_LINES, 0, 2);
}

void CCDrawQuad(const CCVector3 &start, const CCVector3 &end)
{
    const float vertices[12] = {
        start.x, start.y, start.z, end.x, start.y, start.z, start.x, end.y, end.z, end.x, end.y, end.z,
    };
    CCApplyMatrices();
    CCSetPositionArray(3, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CCDrawRect(const float start[2], const float end[2], bool outline)
{
    CCApplyMatrices();
    if (outline)
    {
        const float vertices[10] = {start[0], start[1], end[0], start[1], end[0],
                                    end[1],   start[0], end[1], start[0], start[1]};
        CCSetPositionArray(2, GL_FLOAT, 0, vertices);
        CCSetTexCoords(cornerTexCoords);
        glDrawArrays(GL_LINE_STRIP, 0, 5);
    }
    else
    {
        const float vertices[8] = {start[0], start[1], end[0], start[1], start[0], end[1], end[0], end[1]};
        CCSetPositionArray(2, GL_FLOAT, 0, vertices);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}
