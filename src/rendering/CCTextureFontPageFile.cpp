#include "rendering/CCTextureFontPageFile.h"

#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "rendering/CCTextureManager.h"

CCTextureFontPageFile::CCTextureFontPageFile(const char *name)
    : CCTextureFontPage(name)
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
    readGlyphData(data.buffer, length);
    return true;
}
