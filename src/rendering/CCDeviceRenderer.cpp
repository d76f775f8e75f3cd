/*
 * Ties the renderer to the current Qt OpenGL context. It reads the view size for the default frame
 * buffer and the screen, preferring an installed source to the context's surface, and builds
 * shader programs from packaged .fx files. One file holds both stages: stageSource puts a
 * different define before the same text, addStage compiles each result, and loadShader binds the
 * attributes and links.
 */
#include "rendering/CCDeviceRenderer.h"

#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "rendering/CCShader.h"

#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>
#include <QSurface>

#include <cstdio>

namespace
{
CCDeviceRenderer::ViewSizeSource &viewSizeSource()
{
    // A local static is built on first use, so a source can be installed even while other globals
    // are still being constructed.
    static CCDeviceRenderer::ViewSizeSource source;
    return source;
}

void readViewSize(int &width, int &height)
{
    // Without a source, context or surface the size stays 0 x 0.
    width = height = 0;
    if (viewSizeSource())
    {
        viewSizeSource()(width, height);
        return;
    }
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
    {
        if (QSurface *surface = context->surface())
        {
            width = surface->size().width();
            height = surface->size().height();
        }
    }
}

// Blanks the GLSL ES precision words, so that "precision mediump float;" shrinks to "float;".
const char prelude[] = "#define QT\r\n#define precision\r\n#define lowp\r\n#define mediump\r\n#define highp\r\n";

// Compiles one stage and adds it to the program; a stage that fails is left out after its
// diagnostic, and false is returned.
bool addStage(QOpenGLShaderProgram &program, QOpenGLShader::ShaderType type, const std::string &source)
{
    // The program is the shader's parent and deletes it with itself; only a failed stage is
    // deleted by hand, after its log has been read.
    QOpenGLShader *shader = new QOpenGLShader(type, &program);
    if (!shader->compileSourceCode(source.c_str()))
    {
        std::printf("CCDeviceRenderer::Failed to compile %s shader.\n%s\n",
                    type == QOpenGLShader::Vertex ? "vertex" : "pixel", shader->log().toUtf8().constData());
        delete shader;
        return false;
    }
    return program.addShader(shader);
}
} // namespace

void CCShaderProgramDeleter::operator()(QOpenGLShaderProgram *program) const
{
    delete program;
}

void CCDeviceRenderer::setViewSizeSource(ViewSizeSource source)
{
    viewSizeSource() = std::move(source);
}

std::string CCDeviceRenderer::stageSource(const char *fileText, bool vertexStage)
{
    std::string source(prelude);
    source += vertexStage ? "#define VERTEX_SHADER\r\n" : "#define PIXEL_SHADER\r\n";
    source += fileText ? fileText : "";
    return source;
}

int CCDeviceRenderer::getShaderUniformLocation(const char *name)
{
    if (!currentShader || !currentShader->program)
    {
        // GL gives the same value for an unknown name, and setting a uniform at -1 has no effect.
        return -1;
    }
    return currentShader->program->uniformLocation(name);
}

bool CCDeviceRenderer::loadShader(CCShader *shader)
{
    // Replaces any earlier program at once, so after a failure the shader holds the new, unlinked
    // one.
    shader->program.reset(new QOpenGLShaderProgram());
    QOpenGLShaderProgram &program = *shader->program;

    CCText path("Resources/Shaders/");
    path.append(shader->name);
    path.append(".fx");
    CCText text;
    if (CCFileManager::readPackagedFile(path.buffer, text) < 0)
    {
        std::printf("CCDeviceRenderer::Failed to read %s\n", path.buffer);
        return false;
    }
    // Both stages are compiled before either result is checked, so one run prints the errors of
    // both.
    const bool vertexStage = addStage(program, QOpenGLShader::Vertex, stageSource(text.buffer, true));
    const bool fragmentStage = addStage(program, QOpenGLShader::Fragment, stageSource(text.buffer, false));

    // Attribute locations take effect at link time, so they must be bound before link().
    program.bindAttributeLocation("vs_position", AttributeVertex);
    program.bindAttributeLocation("vs_texCoord", AttributeTexCoord);
    program.bindAttributeLocation("vs_colour", AttributeColour);
    program.bindAttributeLocation("vs_normal", AttributeNormal);
    // A compatibility context would link a program with a stage missing (the fixed-function
    // pipeline fills it in), so a missing stage fails here rather than at link time.
    if (!vertexStage || !fragmentStage || !program.link())
    {
        std::printf("CCDeviceRenderer::Failed to link %s.\n%s\n", shader->name, program.log().toUtf8().constData());
        return false;
    }
    shader->glProgram = program.programId();
    return true;
}

bool CCDeviceRenderer::createContext()
{
    // Creates nothing: a context must already be current on the calling thread.
    return QOpenGLContext::currentContext() != nullptr;
}

bool CCDeviceRenderer::setupDefaultFrameBuffer(CCFrameBufferObject &entry)
{
    readViewSize(entry.width, entry.height);
    return true;
}

void CCDeviceRenderer::refreshScreenSize()
{
    int width = 0, height = 0;
    readViewSize(width, height);
    setScreenSize(float(width), float(height));
    // Kept equal to the screen size, since cameras compute their pixel rectangles from this entry.
    frameBufferManager.defaultFrameBuffer.width = width;
    frameBufferManager.defaultFrameBuffer.height = height;
}
