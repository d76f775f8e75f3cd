#pragma once

#include "rendering/CCTextureBase.h"

class QImage;

// A PNG file uploaded as one GL texture.
class CCTexturePNG : public CCTextureBase
{
public:
    // The longest side a texture may have.
    static constexpr int maxSide = 4096;
    // Packaged files are read from the application root; any other type from "cache/" under
    // the path's last component. Indexed 8-bit images and unusual depths are refused.
    bool load(const char *path, CCResourceType resourceType, bool mipmap) override;
    bool finishLoading() override;
    // Decodes PNG bytes into an image ready for upload: 8-bit grey, 24-bit RGB or 32-bit
    // (A)RGB. False for anything else: another format, a damaged file (CCImageCheck), more than maxSide
    // pixels on a side or more than the texture budget, both known before decoding.
    static bool decode(const char *data, int length, QImage &image);

    // Whether the extension string holds name as a whole space-separated word. A name with a
    // space, or an empty one, never matches.
    static bool hasExtension(const char *extensions, const char *name);
    // The once-per-run answer for GL_IMG_texture_format_BGRA8888; tests reset it.
    static void resetBGRATest();
};
