/*
 * Deleting the object frees its GL name and clears the texture manager's bound-texture record if
 * it held that name.
 */
#include "rendering/CCTextureBase.h"

#include "rendering/CCOpenGL.h"
#include "rendering/CCTextureManager.h"

CCTextureBase::~CCTextureBase()
{
    if (glName != 0)
    {
        const GLuint name = glName;
        glDeleteTextures(1, &name);
        CCTextureManager::forgetOpenGLTextureName(name);
    }
}

bool CCTextureBase::finishLoading()
{
    return false;
}
