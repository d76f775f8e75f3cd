/*
 * Holds the arrays and texture reference that drawable primitives share, and chooses between
 * textured and plain drawing. After setTexture() has its index, the UV adjustment runs either at
 * once or from a callback on the texture handle. render() binds first, then leaves the geometry to
 * the subclass's renderVertices().
 */
#include "rendering/CCPrimitiveBase.h"

#include "engine/CCLazyCallback.h"
#include "rendering/CCTextureHandle.h"
#include "rendering/CCTextureManager.h"

CCPrimitiveBase::~CCPrimitiveBase()
{
    delete[] vertices;
    delete[] normals;
    delete textureInfo;
}

void CCPrimitiveBase::destruct()
{
    // Each pointer is nulled after its delete, so the destructor, or a second destruct(), finds
    // nothing left to free.
    delete[] vertices;
    vertices = nullptr;
    delete[] normals;
    normals = nullptr;
    delete textureInfo;
    textureInfo = nullptr;
}

void CCPrimitiveBase::setTexture(const char *path, CCResourceType resourceType, bool mipmap, bool load,
                                 bool alwaysResident)
{
    CCTextureManager *manager = CCEngineTextureManager();
    if (!manager)
    {
        return;
    }
    if (!textureInfo)
    {
        textureInfo = new TextureInfo();
    }
    textureInfo->textureIndex = manager->assignTextureIndex(path, resourceType, mipmap, load, alwaysResident);
    if (manager->isTextureLoaded(textureInfo->textureIndex))
    {
        adjustTextureUVs();
    }
    else if (CCTextureHandle *handle = manager->getHandle(textureInfo->textureIndex))
    {
        handle->onLoadCallbacks.add(new CCLazyFunctionCallback(this, [this]() { adjustTextureUVs(); }));
    }
}

void CCPrimitiveBase::adjustTextureUVs()
{
}

void CCPrimitiveBase::renderOutline()
{
}

void CCPrimitiveBase::render()
{
    CCTextureManager *manager = CCEngineTextureManager();
    if (textureInfo && textureInfo->textureIndex > 0)
    {
        const bool textured = manager && manager->bindTexture(textureInfo->textureIndex);
        renderVertices(textured);
    }
    else
    {
        // Binding 0 replaces whatever texture the previous primitive left bound, which would
        // otherwise show on this one.
        if (manager)
        {
            manager->bindTexture(0);
        }
        renderVertices(false);
    }
}
