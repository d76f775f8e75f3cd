#include "GLTestContext.h"
#include "TestCamera.h"

#include "engine/CCEngine.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureHandle.h"
#include "rendering/CCTextureManager.h"
#include "rendering/CCTexturePNG.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace
{
QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Draws a unit square at the origin with the primitive's texture, tinted white.
void drawSquare(CCPrimitiveSquare &square)
{
    CCSetColour(CCColour{1, 1, 1, 1});
    square.render();
}
} // namespace

// A four-colour image drawn on a square: each quarter lands in its place, upright, with red
// and blue where they belong (the BGRA test or the in-place swap did its job).
TEST(CCTextureGL, SquareShowsTheImageUpright)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    // Quarters of 2 x 2 texels, so that linear filtering inside a quarter sees one colour.
    QImage image(4, 4, QImage::Format_ARGB32);
    const QRgb quarters[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(255, 255, 0)}};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            image.setPixel(x, y, quarters[y / 2][x / 2]);
        }
    }
    ASSERT_TRUE(gl.writeImage("Resources/Textures/quarters.png", image));

    gl.renderer->clear();
    TestCamera view(2.0f);
    CCPrimitiveSquare square;
    square.setupZFacing(1.0f, 1.0f);
    square.setTexture("Resources/Textures/quarters.png", ResourcePackage, false, true, false);
    drawSquare(square);

    // The square spans pixels 16 to 48.
    EXPECT_TRUE(pixelNear(gl.pixel(24, 24), CCColour{1, 0, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(40, 24), CCColour{0, 1, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(24, 40), CCColour{0, 0, 1, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(40, 40), CCColour{1, 1, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(8, 8), CCColour{0, 0, 0, 1}));

    // 8-bit grey uploads as luminance.
    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(gl.writeImage("Resources/Textures/grey.png", grey));
    CCPrimitiveSquare greySquare;
    greySquare.setupZFacing(1.0f, 1.0f);
    greySquare.setTexture("Resources/Textures/grey.png", ResourcePackage, false, true, false);
    const CCTextureBase *texture = gl.engine->textureManager->getTexture(greySquare.textureInfo->textureIndex);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->allocatedBytes, 16);
    drawSquare(greySquare);
    EXPECT_TRUE(pixelNear(gl.pixel(32, 32), CCColour{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}));

    // A 16-bit grey file arrives as 8-bit grey, not as grey-and-alpha garbage.
    QImage deepGrey(4, 4, QImage::Format_Grayscale16);
    deepGrey.fill(QColor(64, 64, 64));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/grey16.png", deepGrey));
    CCPrimitiveSquare deepSquare;
    deepSquare.setupZFacing(1.0f, 1.0f);
    deepSquare.setTexture("Resources/Textures/grey16.png", ResourcePackage, false, true, false);
    drawSquare(deepSquare);
    EXPECT_TRUE(pixelNear(gl.pixel(32, 32), CCColour{64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1}));

    square.destruct();
    greySquare.destruct();
    deepSquare.destruct();
}

TEST(CCTextureGL, ThrottledTextureShowsWhiteUntilAdmitted)
{
    GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(gl.writeImage("Resources/Textures/first.png", solid(4, 4, qRgb(255, 0, 0))));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/second.png", solid(4, 4, qRgb(0, 255, 0))));
    CCTextureManager &manager = *gl.engine->textureManager;

    gl.renderer->clear();
    TestCamera view(2.0f);
    view.camera.moved = true; // a moving camera allows one load per 0.25 s
    gl.engine->cameras.add(&view.camera);
    CCPrimitiveSquare first, second;
    first.setupZFacing(2.0f, 2.0f);
    second.setupZFacing(2.0f, 2.0f);
    first.setTexture("Resources/Textures/first.png", ResourcePackage, false, false, false);
    second.setTexture("Resources/Textures/second.png", ResourcePackage, false, false, false);
    EXPECT_FALSE(manager.isTextureLoaded(first.textureInfo->textureIndex));

    gl.advance(0.02f);
    manager.updateLoadThrottle();
    EXPECT_EQ(manager.loadBudget, 1);
    drawSquare(first);
    EXPECT_TRUE(pixelNear(gl.pixel(16, 16), CCColour{1, 0, 0, 1}));
    drawSquare(second);
    EXPECT_TRUE(pixelNear(gl.pixel(16, 16), CCColour{1, 1, 1, 1})) << "throttled: white";

    gl.advance(0.1f);
    manager.updateLoadThrottle();
    drawSquare(second);
    EXPECT_TRUE(pixelNear(gl.pixel(16, 16), CCColour{1, 1, 1, 1})) << "the window has not passed";

    gl.advance(0.2f);
    manager.updateLoadThrottle();
    drawSquare(second);
    EXPECT_TRUE(pixelNear(gl.pixel(16, 16), CCColour{0, 1, 0, 1}));

    // A still camera allows two loads per 0.05 s.
    view.camera.moved = false;
    gl.advance(0.3f);
    manager.updateLoadThrottle();
    EXPECT_EQ(manager.loadBudget, 2);
    EXPECT_FLOAT_EQ(manager.loadWindow, 0.05f);

    gl.engine->cameras.remove(&view.camera);
    first.destruct();
    second.destruct();
}

TEST(CCTextureGL, IndicesLoadingAndFailures)
{
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    CCTextureManager &manager = *gl.engine->textureManager;
    EXPECT_TRUE(manager.isTextureLoaded(0));
    EXPECT_TRUE(manager.getHandle(0)->alwaysResident);
    ASSERT_TRUE(gl.writeImage("Resources/Textures/a.png", solid(8, 8, qRgb(1, 2, 3))));

    const int a = manager.assignTextureIndex("Resources/Textures/a.png", ResourcePackage, false, false, false);
    EXPECT_EQ(manager.assignTextureIndex("Resources/Textures/a.png", ResourceCache, false, false, false), a);
    EXPECT_FALSE(manager.isTextureLoaded(a));
    ASSERT_NE(manager.getTexture(a), nullptr);
    EXPECT_EQ(manager.loadedBytes, unsigned(8 * 8 * 4 + 8 * 8 * 4)); // white is 8 x 8 too
    manager.unloadAllTextures();
    EXPECT_EQ(manager.loadedCount, 0);
    EXPECT_EQ(manager.assignTextureIndex("Resources/Textures/a.png", ResourcePackage, false, true, false), a);
    EXPECT_TRUE(manager.isTextureLoaded(a));
    EXPECT_FALSE(manager.isTextureLoaded(0)); // white went too; the first fallback brings it back

    // A failed file is never tried again, even once it exists.
    const int late = manager.assignTextureIndex("Resources/Textures/late.png", ResourcePackage, false, false, false);
    EXPECT_FALSE(manager.bindTexture(late));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/late.png", solid(2, 2, qRgb(9, 9, 9))));
    EXPECT_FALSE(manager.bindTexture(late));
    EXPECT_EQ(manager.getTexture(late), nullptr);
    EXPECT_EQ(manager.assignTextureIndex("Resources/Textures/late.png", ResourcePackage, false, true, false), late);
    EXPECT_FALSE(manager.isTextureLoaded(late));
    // White stands in: the bound texture is the white one.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), manager.getTexture(0)->glName);

    // Downloaded files live flat in cache/: only the last path component counts.
    ASSERT_TRUE(gl.writeImage("cache/photo.png", solid(3, 3, qRgb(5, 5, 5))));
    const CCTextureBase *photo = manager.getTexture("http/host/photos/photo.png", ResourceCache);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->imageWidth, 3);

    // An indexed image is refused.
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorCount(2);
    indexed.setColor(0, qRgb(0, 0, 0));
    indexed.setColor(1, qRgb(255, 255, 255));
    indexed.fill(1);
    ASSERT_TRUE(gl.writeImage("Resources/Textures/indexed.png", indexed));
    EXPECT_EQ(manager.getTexture("Resources/Textures/indexed.png", ResourcePackage), nullptr);

    // Deleting a file's texture keeps every other index pointing at its own file, and a later
    // request for the deleted file gets a fresh handle that loads again.
    const int photoIndex = manager.assignTextureIndex("http/host/photos/photo.png", ResourceCache, false, false, false);
    const int before = manager.handles.count();
    manager.deleteTexture("Resources/Textures/a.png");
    EXPECT_EQ(manager.handles.count(), before);
    EXPECT_EQ(manager.getTexture(a), nullptr);
    EXPECT_STREQ(manager.getHandle(photoIndex)->filePath.buffer, "http/host/photos/photo.png");
    const int again = manager.assignTextureIndex("Resources/Textures/a.png", ResourcePackage, false, false, false);
    EXPECT_EQ(again, before);
    EXPECT_NE(manager.getTexture(again), nullptr);
}

// Textures come from the model server over plain HTTP: a file is read as PNG whatever other
// format its contents are (PNG, or JPEG for pictures), and an image larger than a texture may
// be is refused.
TEST(CCTextureGL, OnlyPNGAndJPEGFilesWithinTheSizeLimitLoad)
{
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    CCTextureManager &manager = *gl.engine->textureManager;
    auto encoded = [](const QImage &image, const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    const QImage small = solid(8, 8, qRgb(200, 100, 50));
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"png", encoded(small, "PNG"), true},
        {"widest", encoded(solid(CCTexturePNG::maxSide, 1, qRgb(1, 2, 3)), "PNG"), true},
        {"too wide", encoded(solid(CCTexturePNG::maxSide + 1, 1, qRgb(1, 2, 3)), "PNG"), false},
        {"too tall", encoded(solid(1, CCTexturePNG::maxSide + 1, qRgb(1, 2, 3)), "PNG"), false},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"/>", false},
        {"bmp", encoded(small, "BMP"), false},
        // Profile pictures come as JPEG; the size limit holds for them too.
        {"jpeg", encoded(small, "JPG"), true},
        {"too wide jpeg", encoded(solid(CCTexturePNG::maxSide + 1, 8, qRgb(1, 2, 3)), "JPG"), false},
        {"truncated jpeg", encoded(small, "JPG").left(3), false},
        {"ppm", encoded(small, "PPM"), false},
        {"truncated png", encoded(small, "PNG").left(40), false},
        {"empty", QByteArray(), false},
    };
    for (const auto &c : cases)
    {
        const QString path = QStringLiteral("cache/%1.png").arg(QString::fromUtf8(c.name).replace(' ', '_'));
        ASSERT_TRUE(gl.writeText(path, c.bytes)) << c.name;
        const CCTextureBase *texture = manager.getTexture(path.toUtf8().constData(), ResourceCache);
        EXPECT_EQ(texture != nullptr, c.loads) << c.name;
        // What fails to decode does not stay in the cache.
        EXPECT_EQ(QFile::exists(gl.root() + "/" + path), c.loads) << c.name;
    }
}

// Past 72 MiB the least recently used non-resident textures go until at most 64 MiB remain.
TEST(CCTextureGL, BudgetUnloadsTheOldestDownTo64MiB)
{
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    CCTextureManager &manager = *gl.engine->textureManager;
    const unsigned white = manager.loadedBytes;
    const unsigned size = 1024 * 1024 * 4; // 4 MiB each
    const QImage image = solid(1024, 1024, qRgb(10, 20, 30));

    // big0 is resident; big1 to big16 are used one after another (big1 the longest ago).
    std::vector<int> indices;
    for (int i = 0; i < 18; ++i)
    {
        const QString path = QStringLiteral("Resources/Textures/big%1.png").arg(i);
        ASSERT_TRUE(gl.writeImage(path, image));
        indices.push_back(manager.assignTextureIndex(path.toUtf8().constData(), ResourcePackage, false, false, i == 0));
    }
    for (int i = 1; i < 17; ++i)
    {
        gl.advance(1.0f);
        manager.updateLoadThrottle();
        ASSERT_TRUE(manager.bindTexture(indices[i]));
    }
    EXPECT_EQ(manager.loadedBytes, white + 17 * size);
    EXPECT_EQ(manager.loadedCount, 18);

    // big17 pushes past 72 MiB: the three oldest unpinned ones (big1 to big3) go.
    gl.advance(1.0f);
    manager.updateLoadThrottle();
    ASSERT_TRUE(manager.bindTexture(indices[17]));
    EXPECT_LE(manager.loadedBytes, CCTextureManager::budgetLowBytes);
    EXPECT_EQ(manager.loadedBytes, white + 15 * size);
    EXPECT_TRUE(manager.isTextureLoaded(0));
    EXPECT_TRUE(manager.isTextureLoaded(indices[0])) << "resident";
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_FALSE(manager.isTextureLoaded(indices[i])) << i;
    }
    for (int i = 4; i < 18; ++i)
    {
        EXPECT_TRUE(manager.isTextureLoaded(indices[i])) << i;
    }
    // An unloaded one comes back on its next bind, under the same index.
    gl.advance(1.0f);
    manager.updateLoadThrottle();
    EXPECT_TRUE(manager.bindTexture(indices[1]));
    EXPECT_TRUE(manager.isTextureLoaded(indices[1]));

    // With everything else resident the new texture is still loaded, over the budget.
    for (int i = 0; i < 18; ++i)
    {
        manager.getHandle(indices[i])->alwaysResident = true;
    }
    ASSERT_TRUE(gl.writeImage("Resources/Textures/pinned.png", image));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/extra.png", image));
    manager.assignTextureIndex("Resources/Textures/pinned.png", ResourcePackage, false, false, true);
    EXPECT_LE(manager.loadedBytes, CCTextureManager::budgetHighBytes);
    const int extra = manager.assignTextureIndex("Resources/Textures/extra.png", ResourcePackage, false, false, false);
    gl.advance(1.0f);
    manager.updateLoadThrottle();
    EXPECT_TRUE(manager.bindTexture(extra));
    EXPECT_GT(manager.loadedBytes, CCTextureManager::budgetHighBytes);
}

TEST(CCTexturePNG, ExtensionMatchesWholeWordsOnly)
{
    const char *list = "GL_ARB_one GL_IMG_texture_format_BGRA8888 GL_EXT_two";
    const struct
    {
        const char *extensions;
        const char *name;
        bool expected;
    } cases[] = {
        {list, "GL_IMG_texture_format_BGRA8888", true},
        {list, "GL_ARB_one", true},
        {list, "GL_EXT_two", true},
        {list, "GL_IMG_texture_format_BGRA", false},
        {"GL_IMG_texture_format_BGRA8888_x", "GL_IMG_texture_format_BGRA8888", false},
        {"xGL_ARB_one", "GL_ARB_one", false},
        {list, "GL_ARB_one GL_IMG_texture_format_BGRA8888", false},
        {list, "", false},
        {nullptr, "GL_ARB_one", false},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(CCTexturePNG::hasExtension(c.extensions, c.name), c.expected) << c.name;
    }
}
