#pragma once

#include "OffscreenGL.h"
#include "engine/CCColour.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CCDeviceRenderer;
class CCEngine;

// A real GL context (Mesa under Xvfb) drawing into a framebuffer object, with a running
// engine, a device renderer set up the way the engine does it, a texture manager with the
// white texture, and an application root in a temporary directory holding the built shaders.
class GLTestContext
{
public:
    GLTestContext(int width, int height);
    ~GLTestContext();

    bool ok() const { return ready; }
    // Writes a PNG into the temporary root (relative path) or its "cache/" directory.
    bool writeImage(const QString &relativePath, const QImage &image) const;
    bool writeText(const QString &relativePath, const QByteArray &text) const;
    QString root() const { return rootDir.path(); }

    // The pixel at (x, y) counted from the top-left corner, as 0-255 channels.
    struct Pixel
    {
        int r, g, b, a;
    };
    Pixel pixel(int x, int y) const;
    QImage grab() const;
    // Moves the engine clock (lifetime) on by seconds.
    void advance(float seconds);

    int width, height;
    CCEngine *engine = nullptr;
    CCDeviceRenderer *renderer = nullptr;

private:
    bool ready = false;
    QTemporaryDir rootDir;
    OffscreenGL gl{"rendering_gl_test"};
};

// Channels within tolerance of the expected 0-1 colour.
::testing::AssertionResult pixelNear(const GLTestContext::Pixel &actual, const CCColour &expected, int tolerance = 3);
