/*
 * Draws and switches programs on a GL context and checks both the renderer's own records and what
 * GL reports. Every test starts its own GLTestContext and stops at once if that is not ok, since
 * the rest goes through gl.renderer. State is read back with glGet calls or as pixels, so a value
 * that the renderer remembers but did not send to GL can be noticed. The order inside a test
 * matters, because the bound program, the colour cache and the camera matrix carry over from one
 * step to the next.
 */
#include "GLTestContext.h"
#include "TestCamera.h"

#include "engine/CCEngine.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCDrawing.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCShader.h"
#include "rendering/CCTextureManager.h"

#include <gtest/gtest.h>

namespace
{
// As bytes the channels are 51, 102, 153 and 255 exactly, so storing them in 8 bits adds no
// rounding.
const CCColour background{0.2f, 0.4f, 0.6f, 1.0f};
}

TEST(CCRendererGL, ClearsColourOnlyWhenAsked)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    EXPECT_EQ(gl.renderer->screenSize.x, 64.0f);
    EXPECT_EQ(gl.renderer->frameBufferManager.defaultFrameBuffer.height, 64);
    EXPECT_FLOAT_EQ(gl.renderer->inverseScreenSize.x, 1.0f / 64.0f);

    glClearColor(background.red, background.green, background.blue, 1.0f);
    gl.renderer->clear();
    EXPECT_TRUE(pixelNear(gl.pixel(5, 5), background));

    // Without colour clearing only depth is cleared: the last frame's colour stays.
    gl.renderer->clearColour = false;
    // Red differs from what is on screen, so the old background surviving the next clear shows
    // that the colour buffer was left alone.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.renderer->clear();
    EXPECT_TRUE(pixelNear(gl.pixel(5, 5), background));
}

TEST(CCRendererGL, LoadsTheProgramsAndSwitchesBetweenThem)
{
    GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.ok());
    CCRenderer &renderer = *gl.renderer;
    // Five programs are named below, at indices 0 to 4 in this order, and the batch program is at
    // 5.
    ASSERT_EQ(renderer.shaders.count(), 6);
    const char *names[] = {"basic", "basic_vc", "alphacolour", "phong", "phongenv"};
    for (int i = 0; i < 5; ++i)
    {
        CCShader *shader = renderer.shaders.get(i);
        EXPECT_STREQ(shader->name, names[i]);
        EXPECT_NE(shader->glProgram, 0u);
        // GL gives -1 as the location of a name that is not an active uniform, so these checks can
        // also fail when a program declares a uniform without using it.
        EXPECT_NE(shader->uniforms[UniformModelViewProjectionMatrix], -1) << names[i];
        EXPECT_NE(shader->uniforms[UniformModelColour], -1) << names[i];
        EXPECT_NE(shader->uniforms[UniformDiffuseTexture], -1) << names[i];
    }
    // The squares' batch program takes clip-space positions and colours per vertex.
    const CCShader *batch = renderer.shaders.get(5);
    EXPECT_STREQ(batch->name, "basic_batch");
    EXPECT_NE(batch->glProgram, 0u);
    EXPECT_EQ(batch->uniforms[UniformModelViewProjectionMatrix], -1);
    EXPECT_NE(batch->uniforms[UniformDiffuseTexture], -1);
    // Only the lit programs declare the model-view, normal and light uniforms.
    EXPECT_EQ(renderer.findShader("basic")->uniforms[UniformModelNormalMatrix], -1);
    EXPECT_EQ(renderer.findShader("basic")->uniforms[UniformModelViewMatrix], -1);
    for (const char *lit : {"phong", "phongenv"})
    {
        const CCShader *shader = renderer.findShader(lit);
        EXPECT_NE(shader->uniforms[UniformModelNormalMatrix], -1) << lit;
        EXPECT_NE(shader->uniforms[UniformModelViewMatrix], -1) << lit;
        EXPECT_NE(shader->uniforms[UniformLightPosition], -1) << lit;
        EXPECT_NE(shader->uniforms[UniformLightDiffuse], -1) << lit;
    }
    EXPECT_NE(renderer.findShader("phongenv")->uniforms[UniformCameraPosition], -1);
    EXPECT_NE(renderer.findShader("phongenv")->uniforms[UniformEnvTexture], -1);

    // setupOpenGL bound the first program.
    ASSERT_EQ(renderer.currentShader, renderer.findShader("basic"));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), renderer.currentShader->glProgram);

    auto arrayEnabled = [](GLuint location) {
        GLint enabled = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    };
    ASSERT_TRUE(renderer.setShader("phong", true, true));
    EXPECT_TRUE(arrayEnabled(AttributeColour));
    EXPECT_TRUE(arrayEnabled(AttributeNormal));
    // Asking for the current program changes nothing, not even the arrays.
    EXPECT_FALSE(renderer.setShader("phong", false, false));
    EXPECT_TRUE(arrayEnabled(AttributeNormal));
    // An unknown name keeps the current program.
    EXPECT_FALSE(renderer.setShader("missing", false, false));
    EXPECT_EQ(renderer.currentShader, renderer.findShader("phong"));
    ASSERT_TRUE(renderer.setShader("basic", false, false));
    EXPECT_FALSE(arrayEnabled(AttributeColour));
    EXPECT_FALSE(arrayEnabled(AttributeNormal));
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), renderer.findShader("basic")->glProgram);

    // Binding re-applies the light.
    float light[4] = {0, 0, 0, 0};
    // basic is current here, so this call binds phong anew. The array starts as zeros, so the 1
    // checked in its third element was read from the program.
    renderer.setShader("phong");
    glGetUniformfv(renderer.currentShader->glProgram, renderer.currentShader->uniforms[UniformLightPosition], light);
    EXPECT_EQ(light[2], 1.0f);
    // GL holds an error until it is read, so an unread one from an earlier call shows up here too.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(CCRendererGL, MissingOrBrokenShaderIsLeftOut)
{
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(gl.writeText("Resources/Shaders/broken.fx", "void main() { this is not GLSL; }\n"));
    // One file does not compile and the other does not exist; both give null, and the list of
    // programs keeps its six entries.
    EXPECT_EQ(gl.renderer->createShader("broken"), nullptr);
    EXPECT_EQ(gl.renderer->createShader("absent"), nullptr);
    EXPECT_EQ(gl.renderer->shaders.count(), 6);
    // Passing false picks the pixel stage. The precision words are defined as nothing, so a line
    // like "precision mediump float;" shrinks to "float;" before it is compiled.
    const std::string source = CCDeviceRenderer::stageSource("body", false);
    EXPECT_EQ(source, "#define QT\r\n#define precision\r\n#define lowp\r\n#define mediump\r\n#define highp\r\n"
                      "#define PIXEL_SHADER\r\nbody");
}

TEST(CCRendererGL, ColourUploadsOnlyOnChange)
{
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    CCShader *shader = gl.renderer->currentShader;
    const GLint location = shader->uniforms[UniformModelColour];
    float value[4];

    CCSetColour(CCColour{0.5f, 0.25f, 1.0f, 1.0f});
    glGetUniformfv(shader->glProgram, location, value);
    EXPECT_EQ(value[1], 0.25f);
    // Overwrite behind the cache's back: the same colour again must not upload.
    glUniform4f(location, 0.0f, 0.0f, 0.0f, 0.0f);
    CCSetColour(CCColour{0.5f, 0.25f, 1.0f, 1.0f});
    glGetUniformfv(shader->glProgram, location, value);
    EXPECT_EQ(value[1], 0.0f);
    // A change in alpha alone must count as a new colour.
    CCSetColour(CCColour{0.5f, 0.25f, 1.0f, 0.5f});
    glGetUniformfv(shader->glProgram, location, value);
    EXPECT_EQ(value[3], 0.5f);
}

TEST(CCRendererGL, SingularModelViewGivesTheAdjugateNormalMatrix)
{
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    TestCamera view(10.0f);
    // phong is bound first because basic has no normal matrix uniform to upload to.
    ASSERT_TRUE(gl.renderer->setShader("phong", false, true));
    CCMatrix flat;
    identity(flat);
    scale(flat, 2, 0, 3);
    view.camera.loadMatrix(flat);
    CCApplyMatrices();

    CCMatrix expected;
    // With a zero scale the determinant is 0, so inverse() returns false but still leaves the
    // adjugate in its output, which the comparison below relies on. The transpose then gives the
    // expected normal matrix.
    EXPECT_FALSE(inverse(expected, flat));
    transpose(expected, expected);
    CCMatrix uploaded;
    glGetUniformfv(gl.renderer->currentShader->glProgram,
                   gl.renderer->currentShader->uniforms[UniformModelNormalMatrix], uploaded.data());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(uploaded.data()[i], expected.data()[i]) << i;
    }
    // The flattened axis keeps the product of the other two scales: 2 x 3.
    EXPECT_EQ(uploaded.m[1][1], 6.0f);
}

TEST(CCRendererGL, DrawingHelpersCoverWhatTheyShould)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    gl.renderer->clear();
    TestCamera view(8.0f);
    CCSetDefaultTexCoords();
    gl.engine->textureManager->bindTexture(0);

    // A solid cube two units wide fills the middle quarter of the view (depth nearer than 1).
    CCSetColour(CCColour{1.0f, 0.0f, 0.0f, 1.0f});
    CCDisableCulling();
    CCDrawCube(CCVector3{-1, -1, -1}, CCVector3{1, 1, 1}, false);
    EXPECT_TRUE(pixelNear(gl.pixel(32, 32), CCColour{1, 0, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(4, 4), CCColour{0, 0, 0, 1}));

    // Without projection the model-view alone places a rect in clip space.
    CCSetApplyProjection(false);
    view.camera.loadIdentity();
    CCSetColour(CCColour{0.0f, 1.0f, 0.0f, 1.0f});
    CCDisableDepthTest();
    // From -1 to -0.5 is a quarter of each axis, 16 of 64 pixels from the left and bottom edges.
    // Rows count from the top in pixel(), so row 60 is close to the bottom.
    const float start[2] = {-1.0f, -1.0f}, end[2] = {-0.5f, -0.5f};
    CCDrawRect(start, end, false);
    EXPECT_TRUE(pixelNear(gl.pixel(4, 60), CCColour{0, 1, 0, 1}));  // bottom-left corner
    EXPECT_TRUE(pixelNear(gl.pixel(32, 32), CCColour{1, 0, 0, 1})); // the cube is still there
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
