/*
 * Sets up and tears down Qt's OpenGL for a test in a fixed order: application, surface, context
 * and, on request, a framebuffer object that takes the drawing. Whether the context became current
 * is noted once, and drawInto() refuses without it.
 */
#include "OffscreenGL.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <string>

// The application lives until the process ends: Qt allows one, and the tests make it once.
void OffscreenGL::ensureApplication(const char *name)
{
    if (QGuiApplication::instance())
    {
        return;
    }
    static int argc = 1;
    // QGuiApplication goes on using argc and argv after its constructor returns, so the name and
    // the array must be static too.
    static std::string programName = name;
    static char *argv[] = {programName.data(), nullptr};
    new QGuiApplication(argc, argv);
}

OffscreenGL::OffscreenGL(const char *applicationName)
{
    ensureApplication(applicationName);
    surface = std::make_unique<QOffscreenSurface>();
    surface->create();
    context = std::make_unique<QOpenGLContext>();
    current = context->create() && context->makeCurrent(surface.get());
}

OffscreenGL::~OffscreenGL()
{
    // The framebuffer object's GL resources belong to the context, so it goes while that is still
    // current.
    fbo.reset();
    if (current)
    {
        context->doneCurrent();
    }
    context.reset();
    surface.reset();
}

bool OffscreenGL::drawInto(int width, int height)
{
    if (!current)
    {
        return false;
    }
    fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::CombinedDepthStencil);
    return fbo->bind();
}

QImage OffscreenGL::grab() const
{
    return fbo ? fbo->toImage() : QImage();
}
