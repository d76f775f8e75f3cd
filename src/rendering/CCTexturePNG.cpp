#include "rendering/CCTexturePNG.h"

#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "rendering/CCImageCheck.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCTextureManager.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace
{
// -1 untested, 0 absent, 1 present.
int bgraSupport = -1;

bool glSupportsBGRA()
{
    if (bgraSupport < 0)
    {
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        bgraSupport = CCTexturePNG::hasExtension(extensions, "GL_IMG_texture_format_BGRA8888") ? 1 : 0;
    }
    return bgraSupport == 1;
}
} // namespace

bool CCTexturePNG::hasExtension(const char *extensions, const char *name)
{
    if (!extensions || !name || name[0] == '\0' || std::strchr(name, ' '))
    {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char *p = extensions; (p = std::strstr(p, name)) != nullptr; p += length)
    {
        const bool startsWord = (p == extensions) || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
        {
            return true;
        }
    }
    return false;
}

void CCTexturePNG::resetBGRATest()
{
    bgraSupport = -1;
}

bool CCTexturePNG::decode(const char *data, int length, QImage &image)
{
    // Textures arrive from the model server over plain HTTP: read PNG, and JPEG for the
    // profile pictures the backend sends, whatever the name says, and never let Qt pick another
    // reader (SVG, GIF, ICO...) from the contents. Our own check reads the structure first.
    const CCImageCheck::Result check = CCImageCheck::inspect(reinterpret_cast<const unsigned char *>(data),
                                                             length > 0 ? size_t(length) : 0);
    if (check.format == CCImageCheck::None)
    {
        return false;
    }
    // The size comes from the header: a small file may claim a huge image, so it is refused
    // before a single pixel is decoded (at 4 bytes per pixel, the most any format takes here).
    if (check.width > maxSide || check.height > maxSide ||
        qint64(check.width) * check.height * 4 > qint64(CCTextureManager::budgetHighBytes))
    {
        return false;
    }
    QByteArray bytes = QByteArray::fromRawData(data, length);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, check.format == CCImageCheck::PNG ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    // The decoder must see the image our check saw.
    const QSize size(check.width, check.height);
    if (reader.size() != size)
    {
        return false;
    }
    if (!reader.read(&image) || image.size() != size)
    {
        return false;
    }

    // QImage has no 8-bit grey + 8-bit alpha format, so its 16-bit images would reach GL as
    // garbage under GL_LUMINANCE_ALPHA: 16-bit grey becomes 8-bit grey, the packed colour
    // formats become 32-bit.
    if (image.depth() == 16)
    {
        image = image.convertToFormat(image.format() == QImage::Format_Grayscale16 ? QImage::Format_Grayscale8
                                                                                   : QImage::Format_ARGB32);
    }
    switch (image.depth())
    {
    case 8:
        return image.format() != QImage::Format_Indexed8;
    case 24:
        return true;
    case 32:
        return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
               image.format() == QImage::Format_ARGB32_Premultiplied;
    default:
        return false;
    }
}

bool CCTexturePNG::load(const char *path, CCResourceType resourceType, bool mipmap)
{
    (void)mipmap; // always linear, no mipmaps
    CCText fileName;
    CCFileManager::getFilePath(fileName, path, resourceType == ResourcePackage ? ResourcePackage : ResourceCache);
    CCText data;
    QImage image;
    const int length = fileName.buffer ? CCFileManager::readFile(fileName.buffer, data) : -1;
    if (length <= 0 || !decode(data.buffer, length, image))
    {
        return false;
    }

    GLenum internalFormat = GL_RGBA, pixelFormat = GL_BGRA;
    if (image.depth() == 8)
    {
        internalFormat = pixelFormat = GL_LUMINANCE;
    }
    else if (image.depth() == 24)
    {
        internalFormat = pixelFormat = GL_RGB;
    }

    imageWidth = allocatedWidth = image.width();
    imageHeight = allocatedHeight = image.height();
    const int bytesPerPixel = image.depth() / 8;

    if (image.depth() == 32 && !glSupportsBGRA())
    {
        // QImage keeps 32-bit pixels as B, G, R, A bytes on little-endian machines: swap red
        // and blue in place and upload as RGBA.
        uchar *bits = image.bits();
        const int pixels = (image.bytesPerLine() / 4) * image.height();
        for (int i = 0; i < pixels; ++i)
        {
            uchar *pixel = bits + i * 4;
            const uchar blue = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = blue;
        }
        pixelFormat = GL_RGBA;
    }
    allocatedBytes = allocatedWidth * allocatedHeight * bytesPerPixel;
    if (image.depth() == 32 && image.hasAlphaChannel())
    {
        // Alpha is the fourth byte of every 32-bit layout used here, swapped or not.
        outline = computeSpriteOutline(image.constBits(), image.width(), image.height(), image.bytesPerLine(), 4, 3);
    }

    // Rows are packed to the image's own line length, which QImage pads to 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    GLuint name = 0;
    glGenTextures(1, &name);
    glName = name;
    CCTextureManager::bindOpenGLTextureName(glName);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), allocatedWidth, allocatedHeight, 0, pixelFormat,
                 GL_UNSIGNED_BYTE, image.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    CCTextureManager::bindOpenGLTextureName(0);
    return true;
}

bool CCTexturePNG::finishLoading()
{
    return true;
}
