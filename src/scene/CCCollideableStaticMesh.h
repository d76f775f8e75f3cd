#pragma once

#include "engine/CCLazyCallback.h"
#include "engine/CCResourceType.h"
#include "scene/CCCollideable.h"

class CCLambdaCallback;
class CCModelBase;
class CCModelObj;

// A static obstacle whose model is an OBJ mesh that may not be on the device yet. Until the
// mesh and its texture are present it shows a translucent box of its size and downloads the
// missing files from the model server into the cache, one after the other; each arrival calls
// loadModel again, which loads the mesh, scaled to the obstacle's size, once both are there.
class CCCollideableStaticMesh : public CCCollideable, public virtual CCLazyCallback
{
public:
    explicit CCCollideableStaticMesh(const char *objectID);

    // objFile and textureFile are paths relative to the application root whose every
    // component is a plain name; any other path only shows the placeholder box.
    void loadModel(const char *objFile, const char *textureFile, float size);
    // Requests the file's last path component from the model server, cached under that name.
    // Takes ownership of callback, which runs when a non-empty reply has been saved.
    void downloadFile(const char *file, CCLambdaCallback *callback);
    void createPlaceholder(float size);

    // Both are child models of the object's model and are deleted with it.
    CCModelBase *placeholder = nullptr;
    CCModelObj *mesh = nullptr;

    static constexpr float kGlideSeconds = 2.0f;

private:
    // The steps of loadModel() once both files are there: the mesh in place of the placeholder,
    // scaled to size; then its texture, forgotten when it is not an image.
    void showMesh(float size);
    void applyTexture(const char *textureFile, CCResourceType textureType);
};

// True for a relative path made only of plain names ([A-Za-z0-9._-], none "." or ".."), such
// as "Resources/common/levels/barbedwire.obj": it cannot leave the resource or cache folders,
// and its last component is safe in a URL query.
bool isPlainResourcePath(const char *path);
