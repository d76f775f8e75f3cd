/*
 * Destroying a texture first draws the gathered squares that still use it, then frees its GL name;
 * the default finishLoading refuses the load.
 */
#include "rendering/CCTextureBase.h"

#include "rendering/CCOpenGL.h"
#include "rendering/CCSquareBatch.h"
#include "rendering/CCTextureManager.h"

CCTextureBase::~CCTextureBase()
{
    if (glName != 0)
    {
        const GLuint name = glName;
        CCFlushSquareBatches(); // squares gathered with it still to draw
        glDeleteTextures(1, &name);
        CCTextureManager::forgetOpenGLTextureName(name);
    }
}

bool CCTextureBase::finishLoading()
{
    return false;
}
