#pragma once

#include "engine/CCBaseType.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCResourceType.h"

// Geometry a model draws: vertex arrays and a texture reference. A lazy-callback object, so a
// texture that arrives after the primitive is gone finds out and does nothing.
class CCPrimitiveBase : public CCBaseType, public CCLazyCallback
{
public:
    struct TextureInfo
    {
        int textureIndex = 0; // texture manager handle
    };

    float *vertices = nullptr; // 3 per vertex, owned (new[])
    float *normals = nullptr;  // 3 per vertex or null, owned (new[])
    TextureInfo *textureInfo = nullptr;

    CCPrimitiveBase() = default;
    ~CCPrimitiveBase() override;
    CCPrimitiveBase(const CCPrimitiveBase &) = delete;
    CCPrimitiveBase &operator=(const CCPrimitiveBase &) = delete;

    // Frees the arrays and the texture reference.
    void destruct() override;
    // Takes a texture handle; the UVs are adjusted now when it is loaded, else when it arrives.
    virtual void setTexture(const char *path, CCResourceType resourceType, bool mipmap, bool load, bool alwaysResident);
    virtual void adjustTextureUVs();
    virtual void renderVertices(bool textured) = 0;
    virtual void renderOutline();

    // Binds the texture (white while it is not available) and draws.
    void render();
};
