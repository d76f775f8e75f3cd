/*
 * Shows a model and its texture by file name, with a translucent cube in their place until both
 * files are found. loadModel drives everything and is written to be run again: a missing file is
 * requested through downloadFile, and when it arrives ServerCallback runs the held EventCallback,
 * which calls loadModel with the same arguments. The model file is settled first, then the
 * texture, and only then is the mesh built, fitted to size and textured. File names must pass
 * isPlainResourcePath before they reach the file manager or a URL.
 */
#include "scene/CCCollideableStaticMesh.h"

#include "engine/CCColour.h"
#include "engine/CCDownloadLimits.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCSettings.h"
#include "engine/CCText.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"
#include "rendering/CCFarLevelSpans.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveCube.h"
#include "rendering/CCPrimitiveObj.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCMovementInterpolator.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

constexpr int kMaxPathLength = 255;
constexpr float kFarBelowPixels = CCFarLevelSpans::kLevelObject;

// Leaves out characters such as '%', '&', '?', ':', the backslash and the space, so an accepted
// name can go into the download URL without escaping.
bool isPlainNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// Reloads the mesh once a missing file has arrived, unless the mesh has gone meanwhile.
class EventCallback : public CCLambdaCallback
{
public:
    EventCallback(CCCollideableStaticMesh *owner, const char *objFile, const char *textureFile, float size)
        : owner(owner), ownerLazyPointer(owner->lazyPointer), ownerLazyID(owner->lazyID), objFile(objFile),
          textureFile(textureFile), size(size)
    {
    }

    void run() override
    {
        // owner is a plain pointer and may outlive its object during a download, so it must not be
        // dereferenced before this test passes.
        if (isLazyAlive(ownerLazyPointer, ownerLazyID))
        {
            owner->loadModel(objFile.buffer, textureFile.buffer, size);
        }
    }

    CCCollideableStaticMesh *owner;
    const CCLazyCallback *ownerLazyPointer;
    int ownerLazyID;
    CCText objFile;
    CCText textureFile;
    float size;
};

// Runs the held callback once a non-empty reply is in the cache. An empty reply is not a file:
// its cached copy is deleted so a later run asks again.
class ServerCallback : public CCURLCallback
{
public:
    ServerCallback(const char *name, CCLambdaCallback *callback) : name(name), callback(callback) {}

    void run() override
    {
        // With no request, or a state of 4 or below, neither the callback nor the cached file is
        // touched.
        if (!request || request->state <= 4)
        {
            return;
        }
        if (request->data.length > 0)
        {
            if (callback)
            {
                callback->run();
            }
        }
        else if (CCFileManager::doesFileExist(name.buffer, ResourceCache))
        {
            CCFileManager::deleteCachedFile(name.buffer);
        }
    }

    CCText name;
    // Owned here, so it is deleted together with this object whether or not it ever ran.
    std::unique_ptr<CCLambdaCallback> callback;
};

} // namespace

// Accepts relative paths of plain components: "models/a.obj" passes, while "/a.obj", "a//b", "a/"
// and "../a.obj" are refused for an empty or dotted component.
bool isPlainResourcePath(const char *path)
{
    if (!path || !*path)
    {
        return false;
    }
    const size_t length = std::strlen(path);
    if (length > kMaxPathLength)
    {
        return false;
    }
    size_t componentStart = 0;
    // Runs up to and including the terminator, so that the last component is checked like the
    // others. For "a/" it finds length 0 at i = 2 and refuses.
    for (size_t i = 0; i <= length; ++i)
    {
        const char c = path[i];
        if (c == '/' || c == '\0')
        {
            const size_t componentLength = i - componentStart;
            const char *component = path + componentStart;
            if (componentLength == 0 || (componentLength == 1 && component[0] == '.') ||
                (componentLength == 2 && component[0] == '.' && component[1] == '.'))
            {
                return false;
            }
            componentStart = i + 1;
        }
        else if (!isPlainNameCharacter(c))
        {
            return false;
        }
    }
    return true;
}

CCCollideableStaticMesh::CCCollideableStaticMesh(const char *objectID) : CCCollideable(objectID)
{
    createMovementInterpolator(false);
    movementInterpolator->setDuration(kGlideSeconds);
    // An empty parent model: the placeholder, and later the mesh, are hung below it, so showMesh
    // can scale and shift it as a whole.
    model = new CCModelBase();
}

// Callers check that placeholder is null first, since a second call would overwrite the pointer
// while model still lists the old cube. The target height is the box's half height, which puts the
// bottom of the box at y = 0.
void CCCollideableStaticMesh::createPlaceholder(float size)
{
    movementInterpolator->setMovement(CCVector3{position.x, collisionBounds.y, position.z});
    placeholder = new CCModelBase();
    model->addModel(placeholder, -1);
    CCPrimitiveCube *cube = new CCPrimitiveCube();
    cube->setupCube(size);
    placeholder->addPrimitive(cube);
    placeholder->setColour(CCColour{1.0f, 1.0f, 1.0f, 0.75f});
}

void CCCollideableStaticMesh::loadModel(const char *objFile, const char *textureFile, float size)
{
    if (!isPlainResourcePath(objFile) || !isPlainResourcePath(textureFile))
    {
        std::printf("CCCollideableStaticMesh::loadModel : refused file name\n");
        if (!placeholder)
        {
            createPlaceholder(size);
        }
        return;
    }

    const CCResourceType objType = CCFileManager::getResourceType(objFile);
    if (objType == ResourceNone)
    {
        // Only the call that creates the placeholder requests the model file, so repeated calls
        // while it stands add no further requests.
        if (!placeholder)
        {
            createPlaceholder(size);
            downloadFile(objFile, new EventCallback(this, objFile, textureFile, size));
        }
        return;
    }

    const CCResourceType textureType = CCFileManager::getResourceType(textureFile);
    if (textureType == ResourceNone)
    {
        if (!placeholder)
        {
            createPlaceholder(size);
        }
        // Outside the placeholder test on purpose: when the model file had to be downloaded first,
        // the cube is already there and the texture must still be requested.
        downloadFile(textureFile, new EventCallback(this, objFile, textureFile, size));
        return;
    }

    // Several callbacks can end up here, one for each texture request; the first builds the mesh
    // and the rest stop.
    if (mesh)
    {
        return;
    }
    mesh = CCModelObj::loadObjModel(objFile, objType, true);
    if (!mesh)
    {
        // Unreadable: a later run downloads it again.
        CCFileManager::deleteCachedFile(objFile);
        if (!placeholder)
        {
            createPlaceholder(size);
        }
        return;
    }

    mesh->addFarLevel(objFile, objType, kFarBelowPixels);
    showMesh(size);
    applyTexture(textureFile, textureType);
}

void CCCollideableStaticMesh::showMesh(float size)
{
    if (placeholder)
    {
        // Taken out of the parent before it is deleted, so that model never lists a freed child.
        model->removeModel(placeholder);
        placeholder->destruct();
        delete placeholder;
        placeholder = nullptr;
    }

    mesh->setColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
    model->addModel(mesh, -1);

    CCPrimitiveObj *primitive = mesh->primitive;
    const float width = primitive ? primitive->size.x : 0.0f;
    // Example: size 2 with a mesh 4 wide and 3 high gives a scale of 0.5 and a y offset of -0.75,
    // half the fitted height. The isfinite test catches a width so small that the division
    // overflows.
    const float height = primitive ? primitive->size.y : 0.0f;
    // A mesh without width (a flat file) cannot be fitted; it keeps its own size.
    const float s = (width > 0.0f && std::isfinite(size / width)) ? size / width : 1.0f;
    model->setScale(s, s, s);
    model->setPositionY(-(s * height) * 0.5f);

    // Must come before setMovement, which reads the new collisionBounds.y: size 2 gives a target
    // height of 1.
    setCollisionSize(size, size, size);
    movementInterpolator->setMovement(CCVector3{position.x, collisionBounds.y, position.z});
}

void CCCollideableStaticMesh::applyTexture(const char *textureFile, CCResourceType textureType)
{
    CCPrimitiveObj *primitive = mesh->primitive;
    mesh->setTexture(textureFile, textureType, true, true);
    CCTextureManager *textures = gEngine ? gEngine->textureManager : nullptr;
    CCPrimitiveBase::TextureInfo *info = primitive ? primitive->textureInfo : nullptr;
    // loadModel only knew that the file exists; whether it could be decoded shows here, after
    // setTexture.
    if (!textures || !info || !textures->isTextureLoaded(info->textureIndex))
    {
        // Not an image: forget it so that a later run downloads it again. The mesh stays,
        // drawn white; its index would now name whichever handle moved into the slot.
        if (textures)
        {
            textures->deleteTexture(textureFile);
        }
        if (info)
        {
            info->textureIndex = 0;
        }
        CCFileManager::deleteCachedFile(textureFile);
    }
}

// Takes over callback and either passes it on or deletes it. Only the last path component is
// requested and used as the cache name, so "models/a.obj" is asked for as "a.obj".
void CCCollideableStaticMesh::downloadFile(const char *file, CCLambdaCallback *callback)
{
    CCText name(file);
    name.lastPathComponent();

    CCText url(CCSettings::current().modelHost.buffer);
    url += "/projects/Zerrin/?file=";
    url += name;

    if (!gEngine || !gEngine->urlManager)
    {
        // Without a URL manager nothing would ever run or free the callback; the placeholder
        // simply stays.
        delete callback;
        return;
    }
    gEngine->urlManager->requestURL(url.buffer, new ServerCallback(name.buffer, callback), 0, name.buffer, false, -1,
                                    0.0f, nullptr, CCDownloadLimits::modelBytes);
}
