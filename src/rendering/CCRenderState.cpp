#include "rendering/CCRenderState.h"

#include "engine/CCColour.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCShader.h"

namespace
{
// The last state set through the helpers. All zero/false at start, apart from the colour and
// depth writes, which start as GL's defaults.
struct RenderStateCache
{
    GLenum cullFace = 0;
    bool culling = false;
    bool depthTest = false;
    bool blend = false;
    bool depthWrite = true;
    bool colourArray = false;
    bool normalArray = false;
    CCColour colour; // opaque white
    const float *texCoords = nullptr;
    bool texCoordsKnown = false;
    bool applyProjection = false;
};
RenderStateCache cache;
CCMatrix appliedModelViewProjection;

const float defaultTexCoords[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};

CCShader *activeShader()
{
    return (gRenderer && gRenderer->usingOpenGL2) ? gRenderer->currentShader : nullptr;
}

void uploadColour(const CCShader *shader)
{
    if (shader && shader->uniforms[UniformModelColour] != -1)
    {
        glUniform4f(shader->uniforms[UniformModelColour], cache.colour.red, cache.colour.green, cache.colour.blue,
                    cache.colour.alpha);
    }
}

void setArray(GLuint location, int tupleSize, int stride, const float *values)
{
    glVertexAttribPointer(location, tupleSize, GL_FLOAT, GL_FALSE, stride, values);
}
} // namespace

void CCEnableBlend()
{
    if (!cache.blend)
    {
        glEnable(GL_BLEND);
        cache.blend = true;
    }
}

void CCDisableBlend()
{
    if (cache.blend)
    {
        glDisable(GL_BLEND);
        cache.blend = false;
    }
}

void CCEnableDepthTest()
{
    if (!cache.depthTest)
    {
        glEnable(GL_DEPTH_TEST);
        cache.depthTest = true;
    }
}

void CCDisableDepthTest()
{
    if (cache.depthTest)
    {
        glDisable(GL_DEPTH_TEST);
        cache.depthTest = false;
    }
}

void CCEnableCulling()
{
    if (!cache.culling)
    {
        glEnable(GL_CULL_FACE);
        cache.culling = true;
    }
}

void CCDisableCulling()
{
    if (cache.culling)
    {
        glDisable(GL_CULL_FACE);
        cache.culling = false;
    }
}

void CCCullBack()
{
    if (cache.cullFace != GL_BACK)
    {
        glCullFace(GL_BACK);
        cache.cullFace = GL_BACK;
    }
}

void CCCullFront()
{
    if (cache.cullFace != GL_FRONT)
    {
        glCullFace(GL_FRONT);
        cache.cullFace = GL_FRONT;
    }
}

void CCSetDepthWrite(bool write)
{
    if (write != cache.depthWrite)
    {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        cache.depthWrite = write;
    }
}

bool CCBlendEnabled()
{
    return cache.blend;
}

bool CCDepthTestEnabled()
{
    return cache.depthTest;
}

bool CCDepthWriteEnabled()
{
    return cache.depthWrite;
}

void CCSetApplyProjection(bool apply)
{
    cache.applyProjection = apply;
}

void CCSetColour(const CCColour &colour)
{
    if (colour.red == cache.colour.red && colour.green == cache.colour.green && colour.blue == cache.colour.blue &&
        colour.alpha == cache.colour.alpha)
    {
        return;
    }
    cache.colour = colour;
    uploadColour(activeShader());
}

const CCColour &CCGetColour()
{
    return cache.colour;
}

void CCSetPositionArray(int tupleSize, unsigned type, int stride, const float *values)
{
    (void)type;
    setArray(AttributeVertex, tupleSize, stride, values);
}

void CCSetTexCoordArray(int tupleSize, unsigned type, int stride, const float *values)
{
    (void)type;
    setArray(AttributeTexCoord, tupleSize, stride, values);
    cache.texCoords = values;
    cache.texCoordsKnown = (tupleSize == 2 && stride == 0);
}

void CCSetColourArray(int tupleSize, const float *values)
{
    setArray(AttributeColour, tupleSize, 0, values);
}

void CCSetNormalArray(const float *values)
{
    setArray(AttributeNormal, 3, 0, values);
}

void CCSetTexCoords(const float *uvs)
{
    if (cache.texCoordsKnown && uvs == cache.texCoords)
    {
        return;
    }
    CCSetTexCoordArray(2, GL_FLOAT, 0, uvs);
}

void CCSetDefaultTexCoords()
{
    CCSetTexCoords(defaultTexCoords);
}

const float *CCDefaultTexCoords()
{
    return defaultTexCoords;
}

void CCApplyMatrices()
{
    CCShader *shader = activeShader();
    if (!shader)
    {
        return;
    }
    CCMatrix modelView;
    if (gCurrentCamera)
    {
        modelView = gCurrentCamera->matrixStack[gCurrentCamera->matrixStackIndex];
    }
    else
    {
        identity(modelView);
    }
    CCMatrix mvp = modelView;
    if (cache.applyProjection && gCurrentCamera)
    {
        multiply(mvp, modelView, gCurrentCamera->projectionMatrix);
    }
    appliedModelViewProjection = mvp;
    glUniformMatrix4fv(shader->uniforms[UniformModelViewProjectionMatrix], 1, GL_FALSE, mvp.data());
    if (shader->uniforms[UniformModelViewMatrix] != -1)
    {
        glUniformMatrix4fv(shader->uniforms[UniformModelViewMatrix], 1, GL_FALSE, modelView.data());
    }
    if (shader->uniforms[UniformModelNormalMatrix] != -1)
    {
        // A singular model-view leaves the adjugate in place, which still gives the normals a
        // usable direction.
        CCMatrix normalMatrix;
        inverse(normalMatrix, modelView);
        transpose(normalMatrix, normalMatrix);
        glUniformMatrix4fv(shader->uniforms[UniformModelNormalMatrix], 1, GL_FALSE, normalMatrix.data());
    }
}

const CCMatrix &CCAppliedModelViewProjection()
{
    return appliedModelViewProjection;
}

void CCResetRenderState()
{
    cache = RenderStateCache();
}

void CCRenderStateShaderBound(CCShader *shader)
{
    uploadColour(shader);
    setArray(AttributeTexCoord, 2, 0, cache.texCoords);
    cache.texCoordsKnown = true;
}

void CCSetVertexAttributeArrays(bool colours, bool normals)
{
    if (colours != cache.colourArray)
    {
        colours ? glEnableVertexAttribArray(AttributeColour) : glDisableVertexAttribArray(AttributeColour);
        cache.colourArray = colours;
    }
    if (normals != cache.normalArray)
    {
        normals ? glEnableVertexAttribArray(AttributeNormal) : glDisableVertexAttribArray(AttributeNormal);
        cache.normalArray = normals;
    }
}
