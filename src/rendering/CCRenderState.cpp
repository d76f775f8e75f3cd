/*
 * Keeps a copy of the render state so that GL is called only where something differs. The blend,
 * depth and culling setters merely record what is wanted, and CCCommitRenderState later sends the
 * differences. Colour and array pointers do not wait for that commit. CCApplyMatrices belongs
 * before a draw call: it flushes the gathered squares, commits the switches and uploads the
 * current camera's matrices to the active shader.
 */
#include "rendering/CCRenderState.h"

#include "engine/CCColour.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCShader.h"
#include "rendering/CCSquareBatch.h"

namespace
{
// The last state set through the helpers. All zero/false at start, apart from the colour and
// depth writes, which start as GL's defaults. The switches reach GL only when something is
// drawn: an object that turns depth writes off for its draw and back on after costs nothing
// when the next one turns them off again.
struct RenderStateCache
{
    CCRenderSwitches wanted;  // as the helpers last set them
    CCRenderSwitches applied; // as GL has them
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

// Null without a renderer, when it is not using OpenGL 2, or when no shader is current; callers
// then skip their uniforms.
CCShader *activeShader()
{
    return (gRenderer && gRenderer->usingOpenGL2) ? gRenderer->currentShader : nullptr;
}

void uploadColour(const CCShader *shader)
{
    // A location of -1 means that the shader has no such uniform.
    if (shader && shader->uniforms[UniformModelColour] != -1)
    {
        glUniform4f(shader->uniforms[UniformModelColour], cache.colour.red, cache.colour.green, cache.colour.blue,
                    cache.colour.alpha);
    }
}

void setArray(GLuint location, int tupleSize, int stride, const float *values)
{
    // With no buffer bound, GL keeps the address and reads the floats only at the draw, so they
    // must stay alive until then.
    glVertexAttribPointer(location, tupleSize, GL_FLOAT, GL_FALSE, stride, values);
}
} // namespace

void CCEnableBlend()
{
    cache.wanted.blend = true;
}

void CCDisableBlend()
{
    cache.wanted.blend = false;
}

void CCEnableDepthTest()
{
    cache.wanted.depthTest = true;
}

void CCDisableDepthTest()
{
    cache.wanted.depthTest = false;
}

void CCEnableCulling()
{
    cache.wanted.culling = true;
}

void CCDisableCulling()
{
    cache.wanted.culling = false;
}

void CCCullBack()
{
    cache.wanted.cullFace = GL_BACK;
}

void CCCullFront()
{
    cache.wanted.cullFace = GL_FRONT;
}

void CCSetDepthWrite(bool write)
{
    cache.wanted.depthWrite = write;
}

bool CCBlendEnabled()
{
    return cache.wanted.blend;
}

bool CCDepthTestEnabled()
{
    return cache.wanted.depthTest;
}

bool CCDepthWriteEnabled()
{
    return cache.wanted.depthWrite;
}

const CCRenderSwitches &CCWantedSwitches()
{
    // This is the live state, not a snapshot: a caller that means to restore it through
    // CCSetWantedSwitches has to copy it first.
    return cache.wanted;
}

void CCSetWantedSwitches(const CCRenderSwitches &switches)
{
    cache.wanted = switches;
}

void CCCommitRenderState()
{
    const CCRenderSwitches &wanted = cache.wanted;
    CCRenderSwitches &applied = cache.applied;
    // Records each change as it is sent, so that the next commit compares against what GL really
    // has.
    const auto cap = [](GLenum name, bool on, bool &was) {
        if (on != was)
        {
            on ? glEnable(name) : glDisable(name);
            was = on;
        }
    };
    cap(GL_BLEND, wanted.blend, applied.blend);
    cap(GL_DEPTH_TEST, wanted.depthTest, applied.depthTest);
    cap(GL_CULL_FACE, wanted.culling, applied.culling);
    if (wanted.depthWrite != applied.depthWrite)
    {
        glDepthMask(wanted.depthWrite ? GL_TRUE : GL_FALSE);
        applied.depthWrite = wanted.depthWrite;
    }
    if (wanted.cullFace != applied.cullFace)
    {
        glCullFace(wanted.cullFace);
        applied.cullFace = wanted.cullFace;
    }
}

void CCSetApplyProjection(bool apply)
{
    cache.applyProjection = apply;
}

void CCSetColour(const CCColour &colour)
{
    // Skipping an equal colour is sound across shader changes because CCRenderStateShaderBound
    // uploads the cached colour to the newly bound shader.
    if (colour.red == cache.colour.red && colour.green == cache.colour.green && colour.blue == cache.colour.blue &&
        colour.alpha == cache.colour.alpha)
    {
        return;
    }
    // Stored even when no shader is active, so the colour is there for the next one bound.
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
    // Only tightly packed pairs count as known. Any other layout at the same address must not let
    // CCSetTexCoords skip its call.
    cache.texCoordsKnown = (tupleSize == 2 && stride == 0);
}

void CCSetColourArray(int tupleSize, const float *values)
{
    // Sets the pointer only; CCSetVertexAttributeArrays decides whether the array is read.
    setArray(AttributeColour, tupleSize, 0, values);
}

void CCSetNormalArray(const float *values)
{
    setArray(AttributeNormal, 3, 0, values);
}

void CCSetTexCoords(const float *uvs)
{
    // Compares addresses, not contents: new values written into the same array need no new pointer
    // call.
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

namespace
{
// Takes the top of the camera's matrix stack, or identity without a camera. The projection is
// multiplied in only while CCSetApplyProjection is on; otherwise mvp equals the model-view.
void currentMatrices(CCMatrix &modelView, CCMatrix &mvp)
{
    if (gCurrentCamera)
    {
        modelView = gCurrentCamera->matrixStack[gCurrentCamera->matrixStackIndex];
    }
    else
    {
        identity(modelView);
    }
    mvp = modelView;
    if (cache.applyProjection && gCurrentCamera)
    {
        multiply(mvp, modelView, gCurrentCamera->projectionMatrix);
    }
}
} // namespace

// Works the matrix out afresh from the camera without touching GL, so it can be asked for before
// deciding how to draw.
CCMatrix CCCurrentModelViewProjection()
{
    CCMatrix modelView, mvp;
    currentMatrices(modelView, mvp);
    return mvp;
}

void CCApplyMatrices()
{
    // Whatever is drawn next comes after the squares gathered so far.
    CCFlushSquareBatches();
    // Comes before the shader check, so the switches reach GL even when there are no uniforms to
    // set.
    CCCommitRenderState();
    CCShader *shader = activeShader();
    if (!shader)
    {
        return;
    }
    CCMatrix modelView, mvp;
    currentMatrices(modelView, mvp);
    appliedModelViewProjection = mvp;
    glUniformMatrix4fv(shader->uniforms[UniformModelViewProjectionMatrix], 1, GL_FALSE, mvp.data());
    if (shader->uniforms[UniformModelViewMatrix] != -1)
    {
        glUniformMatrix4fv(shader->uniforms[UniformModelViewMatrix], 1, GL_FALSE, modelView.data());
    }
    // The two matrices below are optional; testing for them first also saves the inversion for
    // shaders without normals.
    if (shader->uniforms[UniformModelNormalMatrix] != -1)
    {
        // A singular model-view leaves the adjugate in place, which still gives the normals a
        // usable direction.
        CCMatrix normalMatrix;
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: a
        // model-view that stretches x by 2 scales their x by 0.5.
        inverse(normalMatrix, modelView);
        transpose(normalMatrix, normalMatrix);
        glUniformMatrix4fv(shader->uniforms[UniformModelNormalMatrix], 1, GL_FALSE, normalMatrix.data());
    }
}

const CCMatrix &CCAppliedModelViewProjection()
{
    // The matrix from the last CCApplyMatrices that found a shader. Later changes to the camera's
    // stack do not show here, unlike in CCCurrentModelViewProjection.
    return appliedModelViewProjection;
}

void CCResetRenderState()
{
    // Makes no GL calls, so GL itself must be at these starting values, as in a new context;
    // otherwise a commit would skip switches that really differ. The last applied matrix is kept.
    cache = RenderStateCache();
}

// Brings a newly bound shader up to date. It must already be the program in use, since glUniform4f
// writes to the current program.
void CCRenderStateShaderBound(CCShader *shader)
{
    uploadColour(shader);
    setArray(AttributeTexCoord, 2, 0, cache.texCoords);
    // The pointer was just set as packed pairs, so CCSetTexCoords may skip the same address again.
    cache.texCoordsKnown = true;
}

// Reports which optional arrays are on, in the order CCSetVertexAttributeArrays takes them, so
// that a caller can save and restore the pair.
void CCVertexAttributeArrays(bool &colours, bool &normals)
{
    colours = cache.colourArray;
    normals = cache.normalArray;
}

void CCSetVertexAttributeArrays(bool colours, bool normals)
{
    // Unlike the blend and depth switches, these take effect at once and do not wait for a commit.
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
