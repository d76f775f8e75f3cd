#pragma once

#include <QImage>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

// The tests' one OpenGL set-up: a context (Mesa under Xvfb) current on an offscreen surface,
// for as long as this object lives, and drawing into a framebuffer object once drawInto() has
// given it a size. Makes the Qt GUI application first when the test has none.
class OffscreenGL
{
public:
    explicit OffscreenGL(const char *applicationName);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL &) = delete;
    OffscreenGL &operator=(const OffscreenGL &) = delete;

    // Makes the Qt GUI application, when there is none yet, for the rest of the process.
    static void ensureApplication(const char *name);

    // False without a context (no X display with OpenGL).
    bool ok() const { return current; }
    // From now on draws into a new framebuffer object of this size, with depth and stencil.
    // False when there is no context or the framebuffer cannot be bound.
    bool drawInto(int width, int height);
    // The framebuffer's pixels; null before drawInto().
    QImage grab() const;

private:
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    bool current = false;
};
