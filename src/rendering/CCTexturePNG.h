#pragma once

#include "rendering/CCTextureBase.h"

// An image file (PNG or anything QImage decodes) uploaded as one GL texture.
class CCTexturePNG : public CCTextureBase
{
public:
    // Packaged files are read from the application root; any other type from "cache/" under
    // the path's last component. Indexed 8-bit images and unusual depths are refused.
    bool load(const char *path, CCResourceType resourceType, bool mipmap) override;
    bool finishLoading() override;

    // Whether the extension string holds name as a whole space-separated word. A name with a
    // space, or an empty one, never matches.
    static bool hasExtension(const char *extensions, const char *name);
    // The once-per-run answer for GL_IMG_texture_format_BGRA8888; tests reset it.
    static void resetBGRATest();
};
