/*
 * Gives each requested texture path an index that stays valid while the manager lives, and loads,
 * binds and unloads the textures behind those indices. assignTextureIndex registers a path, and
 * bindTexture or getTexture loads it when needed through loadTexture, which counts its bytes and
 * has enforceBudget drop old textures once the upper limit is passed. Only bindTexture obeys the
 * load throttle, which updateLoadThrottle has to renew as time passes. currentGLTexture mirrors
 * what GL has bound, so binds that bypass the manager would make it skip a bind that is needed.
 */
#include "rendering/CCTextureManager.h"

#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCText.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCTextureFontPage.h"
#include "rendering/CCTextureFontPageFile.h"
#include "rendering/CCTextureHandle.h"
#include "rendering/CCTexturePNG.h"

#include <utility>

namespace
{
void deleteHandle(CCTextureHandle *handle)
{
    // Callbacks still waiting here belong to a texture that never loaded; they are deleted without
    // being run.
    handle->onLoadCallbacks.deleteObjects();
    delete handle->texture;
    delete handle;
}
} // namespace

CCTextureManager *CCEngineTextureManager()
{
    return gEngine ? gEngine->textureManager : nullptr;
}

float CCTextureManager::lifetime() const
{
    return frameTime ? frameTime->lifetime : 0.0f;
}

// The frame time is kept as a pointer and read anew at each use, so it must outlive the manager.
// It may be null: lifetime is then 0 and the load window never runs down.
CCTextureManager::CCTextureManager(const CCFrameTime *frameTime) : frameTime(frameTime)
{
    CCSetDefaultTexCoords();
}

CCTextureManager::~CCTextureManager()
{
    for (int i = 0; i < handles.count(); ++i)
    {
        deleteHandle(handles.get(i));
    }
    handles.freeList();
    fontPages.deleteObjects();
}

void CCTextureManager::loadWhiteTexture()
{
    // Must be the first path assigned, so that white gets index 0: bindTexture falls back on that
    // index and enforceBudget passes over it.
    assignTextureIndex("Resources/Textures/white.png", ResourcePackage, false, true, true);
    bindTexture(0);
}

CCTextureHandle *CCTextureManager::getHandle(int index) const
{
    return (index >= 0 && index < handles.count()) ? handles.get(index) : nullptr;
}

bool CCTextureManager::isTextureLoaded(int index) const
{
    const CCTextureHandle *handle = getHandle(index);
    return handle && handle->texture;
}

int CCTextureManager::assignTextureIndex(const char *path, CCResourceType resourceType, bool mipmap, bool load,
                                         bool alwaysResident)
{
    if (!path)
    {
        return 0;
    }
    int index = -1;
    for (int i = 0; i < handles.count(); ++i)
    {
        // The path alone identifies a file: asking again with another resource type returns the
        // same handle, with its first type unchanged.
        if (CCText::equals(handles.get(i)->filePath.buffer, path))
        {
            index = i;
            break;
        }
    }
    if (index != -1)
    {
        const CCTextureHandle *found = handles.get(index);
        // Leaving here keeps the handle's mipmap and alwaysResident settings as they were.
        if (!load || found->texture)
        {
            return index;
        }
    }
    else
    {
        CCTextureHandle *handle = new CCTextureHandle();
        handle->filePath.set(path);
        handle->resourceType = resourceType;
        handles.add(handle);
        index = handles.count() - 1;
    }

    CCTextureHandle *handle = handles.get(index);
    if (mipmap)
    {
        handle->mipmap = true;
    }
    // Loading at once also makes the texture resident, so the budget will not drop it later.
    if (alwaysResident || load)
    {
        handle->alwaysResident = true;
        // A file that failed once is never tried again.
        if (handle->loadable && loadTexture(handle))
        {
            runLoadCallbacks(handle);
        }
    }
    return index;
}

void CCTextureManager::bindOpenGLTexture(unsigned name)
{
    if (name != currentGLTexture)
    {
        glBindTexture(GL_TEXTURE_2D, name);
        currentGLTexture = name;
    }
}

bool CCTextureManager::bindTexture(int index)
{
    CCTextureHandle *handle = getHandle(index);
    bool available = handle && handle->loadable;
    if (available && !handle->texture)
    {
        // The throttle is tested before the load, so a bind over budget only shows white for now
        // and can load at a later bind. A failed load clears loadable instead, and uses up none of
        // the budget.
        if (loadsInWindow >= loadBudget || !loadTexture(handle))
        {
            available = false;
        }
        else
        {
            ++loadsInWindow;
            // Every load restarts the window, so the count returns to zero only after a full
            // window has passed since the latest one.
            loadWindowTimer = loadWindow;
            runLoadCallbacks(handle);
        }
    }
    if (!available)
    {
        // The white texture stands in (reloaded past the throttle if it was unloaded with
        // everything else); without one, no texture at all.
        CCTextureHandle *white = getHandle(0);
        if (white && !white->texture && white->loadable && loadTexture(white))
        {
            runLoadCallbacks(white);
        }
        bindOpenGLTexture((white && white->texture) ? white->texture->glName : 0);
        return false;
    }
    // enforceBudget picks the texture to drop by this time, so it is renewed at every successful
    // bind.
    handle->lastTimeUsed = lifetime();
    bindOpenGLTexture(handle->texture->glName);
    return true;
}

CCTextureBase *CCTextureManager::getTexture(int index)
{
    CCTextureHandle *handle = getHandle(index);
    if (!handle)
    {
        return nullptr;
    }
    // Loads whatever the throttle says, and leaves lastTimeUsed alone: a texture fetched here but
    // never bound keeps time 0 and is among the first the budget drops.
    if (!handle->texture && handle->loadable && loadTexture(handle))
    {
        runLoadCallbacks(handle);
    }
    return handle->texture;
}

CCTextureBase *CCTextureManager::getTexture(const char *path, CCResourceType resourceType)
{
    // Registered without loading, then loaded through its index, so the texture does not become
    // resident as it would with load set.
    return getTexture(assignTextureIndex(path, resourceType, false, false, false));
}

void CCTextureManager::updateLoadThrottle()
{
    bool cameraMoved = false;
    if (gEngine)
    {
        for (int i = 0; i < gEngine->cameras.count() && !cameraMoved; ++i)
        {
            cameraMoved = gEngine->cameras.get(i)->moved;
        }
    }
    // With the cameras still, two textures may load, and a third shows white until 0.05 seconds
    // after the second. While a camera moves it is one load, then a wait of 0.25.
    loadWindow = cameraMoved ? 0.25f : 0.05f;
    loadBudget = cameraMoved ? 1 : 2;

    loadWindowTimer -= frameTime ? frameTime->realDelta : 0.0f;
    if (loadWindowTimer <= 0.0f)
    {
        loadsInWindow = 0;
    }
}

void CCTextureManager::unloadAllTextures()
{
    for (int i = 0; i < handles.count(); ++i)
    {
        CCTextureHandle *handle = handles.get(i);
        if (handle->texture)
        {
            // Resident textures go too. The handles stay loadable, so the next bind or getTexture
            // reads the file again.
            unloadTexture(handle);
        }
    }
}

void CCTextureManager::deleteTexture(const char *path)
{
    for (int i = 0; i < handles.count(); ++i)
    {
        CCTextureHandle *handle = handles.get(i);
        if (CCText::equals(handle->filePath.buffer, path))
        {
            // The slot stays, retired: shifting the later handles down would make every object
            // holding one of their indices draw another file. A retired slot has no path (so a
            // later request for the file gets a fresh handle) and binds as white.
            if (handle->texture)
            {
                unloadTexture(handle);
            }
            handle->onLoadCallbacks.deleteObjects();
            handle->filePath.setLength(0);
            handle->loadable = false;
            handle->alwaysResident = false;
            return;
        }
    }
}

void CCTextureManager::bindOpenGLTextureName(unsigned name)
{
    if (CCTextureManager *manager = CCEngineTextureManager())
    {
        // Going through the manager keeps currentGLTexture in step with GL.
        manager->bindOpenGLTexture(name);
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, name);
    }
}

void CCTextureManager::forgetOpenGLTextureName(unsigned name)
{
    CCTextureManager *manager = CCEngineTextureManager();
    if (manager && manager->currentGLTexture == name)
    {
        // GL falls back to texture 0 when the bound one is deleted, and may hand the same name out
        // again. Were the old name remembered, binding a new texture with that name would be
        // skipped.
        manager->currentGLTexture = 0;
    }
}

bool CCTextureManager::loadTexture(CCTextureHandle *handle)
{
    CCTextureBase *texture = new CCTexturePNG();
    if (!texture->load(handle->filePath.buffer, handle->resourceType, handle->mipmap) || !texture->finishLoading())
    {
        delete texture;
        handle->loadable = false;
        // A downloaded file that is no picture would stay in the cache for good and be served
        // again: it goes, so a later run asks for it anew.
        if (handle->resourceType != ResourcePackage)
        {
            CCFileManager::deleteCachedFile(handle->filePath.buffer);
        }
        return false;
    }
    ++loadedCount;
    // Counted before the limit is tested, so that room is made for the new texture as well.
    loadedBytes += unsigned(texture->allocatedBytes);
    if (loadedBytes > budgetHighBytes)
    {
        // The new texture is not in its handle yet, so it cannot be the one dropped.
        enforceBudget();
    }
    handle->texture = texture;
    return true;
}

void CCTextureManager::unloadTexture(CCTextureHandle *handle)
{
    --loadedCount;
    // The size must be taken off before the texture that holds it is deleted.
    loadedBytes -= unsigned(handle->texture->allocatedBytes);
    delete handle->texture;
    handle->texture = nullptr;
}

void CCTextureManager::enforceBudget()
{
    const float now = lifetime();
    // Starting above the upper limit and dropping down to the lower one leaves room for several
    // loads before textures have to go again.
    while (loadedBytes > budgetLowBytes)
    {
        CCTextureHandle *oldest = nullptr;
        float oldestAge = 0.0f;
        for (int i = 1; i < handles.count(); ++i)
        {
            CCTextureHandle *handle = handles.get(i);
            if (!handle->texture || handle->alwaysResident)
            {
                continue;
            }
            const float age = now - handle->lastTimeUsed;
            if (!oldest || age > oldestAge)
            {
                oldest = handle;
                oldestAge = age;
            }
        }
        // Nothing left may be dropped, so the total stays above the lower limit; without this
        // return the loop would never end.
        if (!oldest)
        {
            return;
        }
        unloadTexture(oldest);
    }
}

void CCTextureManager::runLoadCallbacks(CCTextureHandle *handle)
{
    // Callbacks may register new ones (or bind textures): run from a list of their own.
    CCTypedList<CCLambdaCallback> callbacks(std::move(handle->onLoadCallbacks));
    for (int i = 0; i < callbacks.count(); ++i)
    {
        CCLambdaCallback *callback = callbacks.get(i);
        callback->run();
        delete callback;
    }
}

void CCTextureManager::loadFont(const char *name, const char *directory)
{
    for (int i = 0; i < fontPages.count(); ++i)
    {
        if (CCText::equals(fontPages.get(i)->name.buffer, name))
        {
            return;
        }
    }
    // Nothing is put between the two parts, so directory must end with its own separator.
    CCText path(directory);
    path.append(name);
    CCTextureFontPageFile *page = new CCTextureFontPageFile(name);
    page->load(path.buffer, ResourcePackage, true);
    // The page is added even when its load failed, so asking for the same name again does not read
    // the files a second time.
    fontPages.add(page);
}
