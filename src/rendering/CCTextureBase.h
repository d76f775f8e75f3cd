#pragma once

#include "engine/CCResourceType.h"
#include "rendering/CCSpriteOutline.h"

// The owner of one GL texture.
class CCTextureBase
{
public:
    unsigned glName = 0; // 0 when none
    int imageWidth = 0, imageHeight = 0;
    // Uploaded size: equal to the image (no power-of-two enlargement).
    int allocatedWidth = 0, allocatedHeight = 0;
    int allocatedBytes = 0; // what the texture manager's budget counts
    // Where the image can show when drawn blended; loaders with alpha fill it in.
    CCSpriteOutline outline;

    CCTextureBase() = default;
    // Deletes the GL texture when there is one.
    virtual ~CCTextureBase();
    CCTextureBase(const CCTextureBase &) = delete;
    CCTextureBase &operator=(const CCTextureBase &) = delete;

    virtual bool load(const char *path, CCResourceType resourceType, bool mipmap) = 0;
    // Runs after a successful load; the texture counts as loaded only when it returns true.
    virtual bool finishLoading();
    virtual float getImageWidth() const { return float(imageWidth); }
    virtual float getImageHeight() const { return float(imageHeight); }
};
