/*
 * Turns one kind of draw into a fill rate by timing real draws on the current GL context. The GL
 * state about to change is read first, then a full-screen quad is set up in the requested state.
 * One quad inside an occlusion query gives the fragments per quad, a timed batch gives the
 * seconds, and the saved state goes back last.
 */
#include "FillRate.h"

#include "rendering/CCOpenGL.h"
#include "rendering/CCShader.h"

#include <ctime>

namespace
{
// Sums the time of every thread in the process, so rasteriser threads count too, while time spent
// asleep does not.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void setCap(GLenum cap, bool on)
{
    on ? glEnable(cap) : glDisable(cap);
}

// A quad covering clip space, at depth 0 so that LEQUAL passes it every time.
const float kCorners[] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
const float kUVs[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
const float kIdentity[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

FillRate measureFillRate(const FillKind &kind, int width, int height, int quads)
{
    GLint program = 0, texture = 0, viewport[4] = {};
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const bool blend = glIsEnabled(GL_BLEND), depthTest = glIsEnabled(GL_DEPTH_TEST);
    // The engine caches the array pointers and the colour it gave each program.
    void *positions = nullptr, *uvs = nullptr;
    glGetVertexAttribPointerv(AttributeVertex, GL_VERTEX_ATTRIB_ARRAY_POINTER, &positions);
    glGetVertexAttribPointerv(AttributeTexCoord, GL_VERTEX_ATTRIB_ARRAY_POINTER, &uvs);

    glViewport(0, 0, width, height);
    glUseProgram(kind.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, kind.texture);
    const GLint mvp = glGetUniformLocation(kind.program, CCShaderUniformNames[UniformModelViewProjectionMatrix]);
    const GLint colour = glGetUniformLocation(kind.program, CCShaderUniformNames[UniformModelColour]);
    float oldColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The location is -1 when the program has no such active uniform. glUniform calls ignore -1,
    // but reading it back would raise a GL error.
    if (colour >= 0)
    {
        glGetUniformfv(kind.program, colour, oldColour);
    }
    glUniformMatrix4fv(mvp, 1, GL_FALSE, kIdentity);
    // Blending costs llvmpipe the same whatever the alpha; half shows it happened in a picture.
    glUniform4f(colour, 1.0f, 1.0f, 1.0f, kind.blend ? 0.5f : 1.0f);
    // With a buffer bound, the pointers below would be taken as offsets into it instead of as
    // addresses of these arrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(AttributeVertex, 3, GL_FLOAT, GL_FALSE, 0, kCorners);
    glVertexAttribPointer(AttributeTexCoord, 2, GL_FLOAT, GL_FALSE, 0, kUVs);
    setCap(GL_BLEND, kind.blend);
    setCap(GL_DEPTH_TEST, kind.depthTest);
    glDepthMask(kind.depthWrite ? GL_TRUE : GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);

    FillRate rate;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    rate.fragmentsPerQuad = samples;
    // Drains the pending work so that none of it lands in the timed stretch.
    glFinish();

    const double start = processCpuSeconds();
    for (int i = 0; i < quads; ++i)
    {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // Draw calls may only queue work, so the clock is read after the rasterising is done.
    glFinish();
    const double seconds = processCpuSeconds() - start;
    // For example, 921600 samples times 6 quads in 0.05 s gives about 110.6 million a second. Too
    // short a time to register gives 0, which printBound checks before dividing.
    rate.fragmentsPerSecond = seconds > 0.0 ? double(samples) * quads / seconds : 0.0;

    // Uniforms are set on the program in use, so this must come before the saved program returns.
    glUniform4fv(colour, 1, oldColour);
    glVertexAttribPointer(AttributeVertex, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(AttributeTexCoord, 2, GL_FLOAT, GL_FALSE, 0, uvs);
    setCap(GL_BLEND, blend);
    setCap(GL_DEPTH_TEST, depthTest);
    glDepthMask(depthMask);
    glUseProgram(static_cast<GLuint>(program));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return rate;
}
