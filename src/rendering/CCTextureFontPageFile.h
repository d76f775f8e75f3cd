#pragma once

#include "rendering/CCTextureFontPage.h"

// A font page read from a file pair: path + ".png" (the glyph image, always resident) and
// path + ".data" (the glyph cells, always read from the packaged resources).
class CCTextureFontPageFile : public CCTextureFontPage
{
public:
    int textureIndex = 0; // texture manager handle of the image

    explicit CCTextureFontPageFile(const char *name);

    void bindTexturePage() override;
    // False when the ".data" file could not be read; the page then has no glyphs and draws
    // nothing. A missing image leaves the texture handle unloadable (text draws white blocks).
    bool load(const char *path, CCResourceType resourceType, bool mipmap) override;
    // Fills the glyphs from the contents of a ".data" file; a line whose cell is not four
    // texture coordinates from 0 to 1 leaves its glyph empty.
    void readGlyphFile(const char *data, int length);
};
