#include "rendering/CCRenderer.h"

#include "engine/CCText.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCShader.h"
#include "rendering/CCSquareBatch.h"

CCRenderer *gRenderer = nullptr;

const char *const CCShaderUniformNames[UniformCount] = {
    "u_modelViewProjectionMatrix",
    "u_modelViewMatrix",
    "u_modelColour",
    "u_modelNormalMatrix",
    "u_lightPosition",
    "u_lightDiffuse",
    "u_cameraPosition",
    "s_diffuseTexture",
    "s_envTexture",
};

CCShader::CCShader(const char *name) : name(name)
{
    for (int &location : uniforms)
    {
        location = -1;
    }
}

CCRenderer::CCRenderer()
{
    CCResetRenderState();
}

CCRenderer::~CCRenderer()
{
    shaders.deleteObjects();
    currentShader = nullptr;
}

void CCRenderer::clear()
{
    // Nothing draws with the stencil, but the window's depth buffer usually shares its words with
    // it: clearing both is a plain fill, while depth alone must keep every stencil byte, which a
    // software rasteriser does pixel by pixel.
    const GLbitfield depth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // The clear honours the depth mask: the switches GL has must be the wanted ones.
    CCFlushSquareBatches();
    CCCommitRenderState();
    glClear(clearColour ? (GL_COLOR_BUFFER_BIT | depth) : depth);
}

void CCRenderer::finishFrame()
{
}

bool CCRenderer::loadShaders()
{
    if (!usingOpenGL2)
    {
        return true;
    }
    static const char *const names[] = {"basic", "basic_vc", "alphacolour", "phong", "phongenv", "basic_batch"};
    for (const char *name : names)
    {
        createShader(name);
    }
    return true;
}

bool CCRenderer::createContext()
{
    return true;
}

bool CCRenderer::setup(bool clearColour)
{
    usingOpenGL2 = true;
    debugFlags = 1;
    if (!createContext() || !loadShaders())
    {
        return false;
    }
    setupDefaultFrameBuffer(frameBufferManager.defaultFrameBuffer);
    refreshScreenSize();
    setScreenSize(screenSize.x, screenSize.y);
    this->clearColour = clearColour;
    return true;
}

void CCRenderer::setScreenSize(float width, float height)
{
    screenSize.x = width;
    screenSize.y = height;
    // A view not laid out yet must not turn the ratios into infinities.
    inverseScreenSize.x = width > 0.0f ? 1.0f / width : 0.0f;
    inverseScreenSize.y = height > 0.0f ? 1.0f / height : 0.0f;
    aspectRatio = height > 0.0f ? width / height : 1.0f;
}

CCShader *CCRenderer::createShader(const char *name)
{
    CCShader *shader = new CCShader(name);
    if (!loadShader(shader))
    {
        delete shader;
        return nullptr;
    }
    currentShader = shader;
    for (int slot = 0; slot < UniformCount; ++slot)
    {
        shader->uniforms[slot] = getShaderUniformLocation(CCShaderUniformNames[slot]);
    }
    shaders.add(shader);
    return shader;
}

CCShader *CCRenderer::findShader(const char *name) const
{
    for (int i = 0; i < shaders.count(); ++i)
    {
        CCShader *shader = shaders.get(i);
        if (CCText::equals(shader->name, name))
        {
            return shader;
        }
    }
    return nullptr;
}

// Binding re-applies the cached colour and texture-coordinate pointer to the new program,
// and sets the one light every program shares.
void CCRenderer::bindShader(CCShader *shader)
{
    glUseProgram(shader->glProgram);
    CCRenderStateShaderBound(shader);
    if (shader->uniforms[UniformLightPosition] != -1)
    {
        glUniform3f(shader->uniforms[UniformLightPosition], 0.0f, 0.0f, 1.0f);
    }
    if (shader->uniforms[UniformLightDiffuse] != -1)
    {
        glUniform4f(shader->uniforms[UniformLightDiffuse], 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

bool CCRenderer::setShader(const char *name, bool useVertexColours, bool useVertexNormals)
{
    if (!usingOpenGL2 || (currentShader && CCText::equals(currentShader->name, name)))
    {
        return false;
    }
    CCShader *shader = findShader(name);
    if (!shader)
    {
        return false;
    }
    currentShader = shader;
    bindShader(shader);
    CCSetVertexAttributeArrays(useVertexColours, useVertexNormals);
    if (shader->uniforms[UniformCameraPosition] != -1 && gCurrentCamera)
    {
        const CCVector3 &position = gCurrentCamera->position;
        glUniform3f(shader->uniforms[UniformCameraPosition], position.x, position.y, position.z);
    }
    return true;
}

void CCRenderer::setupOpenGL()
{
    if (usingOpenGL2)
    {
        currentShader = shaders.first();
        if (currentShader)
        {
            bindShader(currentShader);
        }
        glEnableVertexAttribArray(AttributeVertex);
        glEnableVertexAttribArray(AttributeTexCoord);
        // What a program reads from the colour and normal attributes while their arrays are
        // off: white, and a normal facing the viewer (not black and unlit).
        glVertexAttrib4f(AttributeColour, 1.0f, 1.0f, 1.0f, 1.0f);
        glVertexAttrib3f(AttributeNormal, 0.0f, 0.0f, 1.0f);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    CCEnableDepthTest();
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Straight to GL, past the cache: the cache still says blending is off, so the first
    // CCDisableBlend is skipped and the first opaque part of the run draws with blending on.
    glEnable(GL_BLEND);
    glClearDepth(1.0);
    glLineWidth(2.0f);
    CCEnableCulling();
    CCCullBack();
}
