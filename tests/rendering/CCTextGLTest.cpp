// Text drawn from a font page on a real GL context: where the glyphs land, and
// that drawing a text in one batch gives exactly the picture of drawing it
// glyph by glyph.
#include "GLTestContext.h"
#include "TestCamera.h"

#include "engine/CCEngine.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCModelText.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveText.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCTextureFontPage.h"
#include "rendering/CCTextureManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const CCColour Black{0, 0, 0, 1};
const CCColour White{1, 1, 1, 1};
// The framebuffer blends alpha as well: half coverage over the cleared alpha of
// 1 gives 0.75.
const CCColour Grey{0.5f, 0.5f, 0.5f, 0.75f};

// Text takes its colour from the model and only its coverage from the page: a
// page of 16 x 16 cells of 4 x 4 pixels where "A" and "C" are fully covered and
// "B" half; every other cell is empty. Every glyph is one font unit square.
// Drawn white on black: A and C white, B grey.
bool writeSolidFontPage(const GLTestContext &gl)
{
    QImage page(64, 64, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    const QRgb colours[3] = {qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 128), qRgba(255, 255, 255, 255)};
    for (int i = 0; i < 3; ++i)
    {
        const int c = 'A' + i;
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                page.setPixel((c % 16) * 4 + x, (c / 16) * 4 + y, colours[i]);
            }
        }
    }
    QByteArray data;
    for (int i = 0; i < 256; ++i)
    {
        const double left = (i % 16) / 16.0, top = (i / 16) / 16.0;
        data += QStringLiteral("%1,%2,%3,%4\n").arg(left).arg(top).arg(left + 0.0625).arg(top + 0.0625).toLatin1();
    }
    return gl.writeImage("Resources/fonts/Solid.png", page) && gl.writeText("Resources/fonts/Solid.data", data);
}

// A page of 16 x 16 cells of 8 x 8 pixels in which every byte's glyph is its
// own pattern of covered pixels, so that any glyph drawn in the wrong place or
// with the wrong cell shows.
bool writePatternFontPage(const GLTestContext &gl)
{
    QImage page(128, 128, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    for (int c = 33; c < 127; ++c)
    {
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 8; ++x)
            {
                if ((c * 37 + x * 7 + y * 13 + x * y) % 5 < 2)
                {
                    page.setPixel((c % 16) * 8 + x, (c / 16) * 8 + y, qRgba(255, 255, 255, 255));
                }
            }
        }
    }
    QByteArray data;
    for (int i = 0; i < 256; ++i)
    {
        const double left = (i % 16) / 16.0, top = (i / 16) / 16.0;
        data += QStringLiteral("%1,%2,%3,%4\n").arg(left).arg(top).arg(left + 0.0625).arg(top + 0.0625).toLatin1();
    }
    return gl.writeImage("Resources/fonts/Pattern.png", page) && gl.writeText("Resources/fonts/Pattern.data", data);
}

struct GlyphDrawingScope
{
    explicit GlyphDrawingScope(CCTextureFontPage::GlyphDrawing drawing) { CCTextureFontPage::glyphDrawing = drawing; }
    ~GlyphDrawingScope() { CCTextureFontPage::glyphDrawing = CCTextureFontPage::DrawPerText; }
};

QImage drawText(GLTestContext &gl, const char *text, float height, bool centred,
                CCTextureFontPage::GlyphDrawing drawing)
{
    GlyphDrawingScope scope(drawing);
    gl.renderer->clear();
    TestCamera view(40.0f);
    CCEnableBlend();
    CCModelText model;
    model.setText(text, height);
    model.setColour(CCColour{1, 1, 1, 1}, false);
    model.primitive->centred = centred;
    model.render(true);
    glFinish();
    QImage picture = gl.grab();
    model.destruct();
    return picture;
}
} // namespace

// 128 x 64 pixels showing 40 x 20 units: 3.2 pixels per unit, the origin at
// (64, 32).
TEST(CCTextGL, GlyphsHangFromTheLineTopAndLinesStackDownwards)
{
    GLTestContext gl(128, 64);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(writeSolidFontPage(gl));
    gl.engine->textureManager->loadFont("Solid", "Resources/fonts/");

    struct Case
    {
        const char *name;
        const char *text;
        bool centred;
        struct Probe
        {
            int x, y;
            CCColour colour;
        } probes[5];
    };
    const Case cases[] = {
        // Height 5: "AB" spans x -5..5 (pixels 48..80), y 2.5..-2.5
        // (pixels 24..40).
        {"centred line",
         "AB",
         true,
         {{56, 32, White}, {72, 32, Grey}, {44, 32, Black}, {84, 32, Black}, {64, 20, Black}}},
        // Left-aligned, the line starts at x = 0.
        {"left-aligned line",
         "AB",
         false,
         {{68, 32, White}, {84, 32, Grey}, {60, 32, Black}, {100, 32, Black}, {0, 0, Black}}},
        // Two lines of height 5 stack around y = 0: "C" above (y 5..0), "AB"
        // below, both centred.
        {"two lines",
         "C\nAB",
         true,
         {{64, 20, White}, {56, 36, White}, {72, 36, Grey}, {50, 20, Black}, {64, 52, Black}}},
        // The pound sign (two UTF-8 bytes) has no glyph on this page: it draws
        // the stand-in, glyph 0 (one transparent unit here), once: three units,
        // "A" at x -7.5..-2.5 and "B" at 2.5..7.5.
        {"character without a glyph",
         "A\xC2\xA3"
         "B",
         true,
         {{48, 32, White}, {64, 32, Black}, {80, 32, Grey}, {36, 32, Black}, {92, 32, Black}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        drawText(gl, c.text, 5.0f, c.centred, CCTextureFontPage::DrawPerText);
        for (const Case::Probe &probe : c.probes)
        {
            EXPECT_TRUE(pixelNear(gl.pixel(probe.x, probe.y), probe.colour, 8)) << "at " << probe.x << "," << probe.y;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(CCTextGL, OneDrawPerTextLooksExactlyLikeOneDrawPerGlyph)
{
    GLTestContext gl(256, 128);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(writePatternFontPage(gl));
    gl.engine->textureManager->loadFont("Pattern", "Resources/fonts/");

    // A text longer than one batch of glyphs, in short lines, so the batch
    // boundary is drawn.
    std::string many;
    for (int line = 0; line < 40; ++line)
    {
        many += "The quick brown fox!\n";
    }
    const struct
    {
        const char *name;
        std::string text;
        float height;
        bool centred;
    } cases[] = {
        {"one line", "Score 123 / 45", 2.5f, true},
        {"lines of different widths", "Wins\n12\nLeaderboards", 3.0f, true},
        {"left-aligned", "PLAYER2\nplayer", 3.0f, false},
        {"past one batch", many, 0.45f, true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const QImage batched = drawText(gl, c.text.c_str(), c.height, c.centred, CCTextureFontPage::DrawPerText);
        const QImage perGlyph = drawText(gl, c.text.c_str(), c.height, c.centred, CCTextureFontPage::DrawPerGlyph);
        int lit = 0;
        for (int y = 0; y < perGlyph.height(); ++y)
        {
            for (int x = 0; x < perGlyph.width(); ++x)
            {
                lit += qRed(perGlyph.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 20) << "the text drew nothing to compare";
        EXPECT_TRUE(batched == perGlyph);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Text over a picture gets a dark rim one font pixel (an eighth of its height)
// wide, fading with the text; plain text has none. White "A" of height 8 on a
// light background: the letter spans x -4..4 units (pixels 51..77) and the rim
// one more unit (3.2 pixels) on each side.
TEST(CCTextGL, OutlinedTextHasADarkRimThatFadesWithIt)
{
    GLTestContext gl(128, 64);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(writeSolidFontPage(gl));
    gl.engine->textureManager->loadFont("Solid", "Resources/fonts/");
    const int light = 204;
    const struct
    {
        const char *name;
        bool outlined;
        float alpha;
        int rimAtMost, rimAtLeast; // red just right of the letter
        int letterAtLeast;         // red inside it
    } cases[] = {
        {"plain", false, 1.0f, light + 4, light - 4, 250},
        {"outlined", true, 1.0f, 40, 0, 250},
        // Fading: the rim lightens with the letter but stays darker than it
        // and than the background.
        {"outlined at half alpha", true, 0.5f, light - 60, 20, 110},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        glClearColor(light / 255.0f, light / 255.0f, light / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        TestCamera view(40.0f);
        CCEnableBlend();
        CCModelText model;
        model.setText("A", 8.0f);
        model.setColour(CCColour{1, 1, 1, c.alpha}, false);
        model.primitive->outlined = c.outlined;
        model.render(true);
        glFinish();
        const int inside = gl.pixel(64, 32).r;
        const int rim = gl.pixel(79, 32).r;
        EXPECT_GE(inside, c.letterAtLeast);
        EXPECT_LE(rim, c.rimAtMost);
        EXPECT_GE(rim, c.rimAtLeast);
        EXPECT_GT(inside, rim + (c.outlined ? 50 : -10));
        EXPECT_NEAR(gl.pixel(86, 32).r, light, 4) << "beyond the rim";
        model.destruct();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
