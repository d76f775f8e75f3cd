#include "rendering/CCTextureFontPageFile.h"

#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "rendering/CCTextureManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr double MaxGlyphSize = 16.0;

// Every glyph cell is four texture coordinates, each from 0 to 1, and may give the glyph's size
// in font units after them (0 to MaxGlyphSize). A line that is not (1e37, a negative number)
// is left empty, so the page skips that glyph: checked here on the file's own
// numbers, since sizes that are still finite after the page scales them can add up to infinity
// in the drawing. Only the lines the page has glyphs for are passed on, so a huge file costs no
// more than its first lines.
void keepValidGlyphLines(const char *data, int length, CCText &out)
{
    std::string kept;
    const char *end = data + length;
    const char *line = data;
    for (int lineIndex = 0; line < end && lineIndex < CCTextureFontPage::GlyphCount; ++lineIndex)
    {
        const char *lineEnd = static_cast<const char *>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        if (!lineEnd)
        {
            lineEnd = end;
        }
        // Read as the page reads it: comma-separated pieces through atof, up to the first zero
        // byte.
        const std::string text(line, static_cast<std::size_t>(std::find(line, lineEnd, '\0') - line));
        double values[6];
        int found = 0;
        for (const char *piece = text.c_str(); piece && found < 6; ++found)
        {
            values[found] = std::atof(piece);
            piece = std::strchr(piece, ',');
            piece = piece ? piece + 1 : nullptr;
        }
        // Four corners, or four corners and a size; anything else reads as four corners.
        const int used = found >= 6 ? 6 : 4;
        bool valid = found >= 4;
        for (int i = 0; valid && i < used; ++i)
        {
            valid = values[i] >= 0.0 && values[i] <= (i < 4 ? 1.0 : MaxGlyphSize);
        }
        if (valid)
        {
            char number[32];
            for (int i = 0; i < used; ++i)
            {
                std::snprintf(number, sizeof(number), i == 0 ? "%.17g" : ",%.17g", values[i]);
                kept += number;
            }
        }
        kept += '\n';
        line = lineEnd + 1;
    }
    out.setBytes(kept.data(), static_cast<int>(kept.size()));
}
} // namespace

CCTextureFontPageFile::CCTextureFontPageFile(const char *name) : CCTextureFontPage(name)
{
}

void CCTextureFontPageFile::bindTexturePage()
{
    if (gEngine && gEngine->textureManager)
    {
        gEngine->textureManager->bindTexture(textureIndex);
    }
}

bool CCTextureFontPageFile::load(const char *path, CCResourceType resourceType, bool mipmap)
{
    if (!path)
    {
        return false;
    }
    if (gEngine && gEngine->textureManager)
    {
        CCText imagePath(path);
        imagePath += ".png";
        textureIndex = gEngine->textureManager->assignTextureIndex(imagePath.buffer, resourceType, mipmap, true, true);
    }

    CCText dataPath(path);
    dataPath += ".data";
    CCText data;
    const int length = CCFileManager::readPackagedFile(dataPath.buffer, data);
    if (length < 0)
    {
        readGlyphData(nullptr, 0);
        return false;
    }
    readGlyphFile(data.buffer, length);
    return true;
}

void CCTextureFontPageFile::readGlyphFile(const char *data, int length)
{
    CCText valid;
    if (data && length > 0)
    {
        keepValidGlyphLines(data, length, valid);
    }
    readGlyphData(valid.buffer, valid.length);
}
