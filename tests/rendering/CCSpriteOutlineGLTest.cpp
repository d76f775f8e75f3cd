// A blended square whose texture shows only in part is drawn as the outline of that part, or cut
// to the part's bounds; the picture must be the one the whole square gives, over a background
// that blending can show.
#include "GLTestContext.h"
#include "TestCamera.h"

#include "engine/CCEngine.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureHandle.h"
#include "rendering/CCTextureManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kView = 160;

// Alpha only between the two radii (a fraction of the image's half size), with colour and alpha
// that vary so that any shift of the texture coordinates shows.
QImage ringImage(float inner, float outer)
{
    QImage image(128, 128, QImage::Format_ARGB32);
    for (int y = 0; y < 128; ++y)
    {
        for (int x = 0; x < 128; ++x)
        {
            const float d = std::hypot(float(x) + 0.5f - 64.0f, float(y) + 0.5f - 64.0f) / 64.0f;
            const int alpha = d >= inner && d <= outer ? 80 + (x * 3 + y) % 170 : 0;
            image.setPixel(x, y, qRgba((x * 2) % 256, (y * 2) % 256, 200, alpha));
        }
    }
    return image;
}

QImage stripes()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            image.setPixel(x, y, (x + y) % 4 < 2 ? qRgb(250, 40, 10) : qRgb(10, 120, 60));
        }
    }
    return image;
}

// The striped background, then the sprite blended over it, tilted by the given angle. Drawn
// whole, the sprite writes depth (which nothing reads: every fragment passes), so it is never cut.
QImage drawOver(GLTestContext &gl, CCPrimitiveSquare &background, CCPrimitiveSquare &sprite, float tilt, bool whole)
{
    gl.renderer->clear();
    TestCamera view(2.0f);
    CCDisableBlend();
    CCSetColour(CCColour{1, 1, 1, 1});
    background.render();
    CCEnableBlend();
    if (whole)
    {
        CCEnableDepthTest();
        CCSetDepthWrite(true);
        glDepthFunc(GL_ALWAYS);
    }
    else
    {
        CCDisableDepthTest();
    }
    gCurrentCamera->pushMatrix();
    gCurrentCamera->rotate(tilt, 1.0f, 0.0f, 0.0f);
    sprite.render();
    gCurrentCamera->popMatrix();
    glDepthFunc(GL_LEQUAL);
    CCDisableDepthTest();
    CCDisableBlend();
    return gl.grab();
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}
} // namespace

TEST(CCSpriteOutlineGL, TheOutlineDrawsTheSamePictureAsTheWholeSquare)
{
    GLTestContext gl(kView, kView);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(gl.writeImage("Resources/Textures/stripes.png", stripes()));
    CCPrimitiveSquare background;
    background.setupZFacing(2.0f, 2.0f, -0.5f);
    background.setTexture("Resources/Textures/stripes.png", ResourcePackage, false, true, false);

    const struct
    {
        const char *name;
        float inner, outer;
        bool hole;
    } textures[] = {{"disc", 0.0f, 0.6f, false}, {"ring", 0.5f, 0.85f, true}};
    // Coordinates set by hand (left, bottom, right, top): the outline is not used, but the
    // square is still cut to the texture's bounds, mirrored or showing a part.
    const struct
    {
        const char *name;
        bool byHand;
        float uvs[4];
    } coordinates[] = {{"whole texture", false, {}},
                       {"by hand, whole", true, {0.0f, 0.0f, 1.0f, 1.0f}},
                       {"by hand, mirrored", true, {1.0f, 0.0f, 0.0f, 1.0f}},
                       {"by hand, a part", true, {0.1f, 0.3f, 0.55f, 0.95f}}};
    for (const auto &test : textures)
    {
        SCOPED_TRACE(test.name);
        const QString path = QString("Resources/Textures/%1.png").arg(test.name);
        ASSERT_TRUE(gl.writeImage(path, ringImage(test.inner, test.outer)));
        for (const auto &uv : coordinates)
        {
            SCOPED_TRACE(uv.name);
            CCPrimitiveSquare sprite;
            sprite.setupZFacing(1.8f, 1.8f);
            sprite.setTexture(path.toUtf8().constData(), ResourcePackage, false, true, false);
            const CCTextureBase *texture = gl.engine->textureManager->getTexture(sprite.textureInfo->textureIndex);
            ASSERT_NE(texture, nullptr);
            ASSERT_TRUE(texture->outline.trims);
            EXPECT_EQ(texture->outline.innerRadius > 0.0f, test.hole);
            EXPECT_GT(texture->outline.bounds[0], 0.05f);
            if (uv.byHand)
            {
                sprite.setTextureUVs(uv.uvs[0], uv.uvs[1], uv.uvs[2], uv.uvs[3]);
            }
            for (const float tilt : {0.0f, 50.0f})
            {
                SCOPED_TRACE(tilt);
                const QImage cut = drawOver(gl, background, sprite, tilt, false);
                const QImage reference = drawOver(gl, background, sprite, tilt, true);
                EXPECT_LE(largestDifference(cut, reference), 1);
            }
        }
    }
}
