/*
 * Builds models from OBJ files, parsing a mesh once for each path and centring. The first request
 * parses it into a process-wide list; each model then gets a fresh primitive that borrows the
 * cached arrays through copyFrom(). Coarse far meshes join the same list under keys of their own
 * and are drawn straight from it, so a primitive's farLevel pointer stays valid for the rest of
 * the run. A far mesh is attached after loading, because it needs the fine primitive's centring.
 */
#include "rendering/CCModelObj.h"

#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "rendering/CCPrimitiveObj.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Parsed meshes, kept until the program ends.
struct MeshCacheEntry
{
    std::string path;
    std::unique_ptr<CCPrimitiveObj> primitive;
};

// Never destroyed: the meshes are lazy-callback objects, and the registry they leave on
// destruction may already be gone when static destructors run at exit.
std::vector<MeshCacheEntry> &meshCache()
{
    static std::vector<MeshCacheEntry> *cache = new std::vector<MeshCacheEntry>();
    return *cache;
}
} // namespace

CCModelObj::CCModelObj()
{
    rotateY(180.0f);
}

int CCModelObj::meshCacheSize()
{
    return int(meshCache().size());
}

namespace
{
// The cached mesh for a key, parsed on first use; null when it cannot be read.
const CCPrimitiveObj *cachedMesh(const std::string &key, const char *path, CCResourceType resourceType,
                                 const CCPrimitiveObj *centredLike)
{
    for (const MeshCacheEntry &entry : meshCache())
    {
        if (entry.path == key)
        {
            return entry.primitive.get();
        }
    }
    auto parsed = std::make_unique<CCPrimitiveObj>();
    // A failed load leaves no entry behind, so the next request for the same key tries the file
    // again.
    if (!parsed->load(path, resourceType))
    {
        return nullptr;
    }
    // The coarse mesh is shifted by the fine mesh's origin. If that is (2, 0, 0), every far vertex
    // loses 2 in x even when the far box is centred on 2.1, so the model does not jump when the
    // levels swap.
    if (centredLike->movedToOrigin)
    {
        parsed->moveVertices(centredLike->origin);
    }
    const CCPrimitiveObj *mesh = parsed.get();
    // The entry holds the mesh through a unique_ptr, so the raw pointer taken above survives the
    // vector's reallocations.
    meshCache().push_back(MeshCacheEntry{key, std::move(parsed)});
    return mesh;
}
} // namespace

bool CCModelObj::farLevelPath(const char *path, CCText &out)
{
    const std::string name = path ? path : "";
    const std::string ending = ".obj";
    // The length test must come first: it refuses a bare ".obj" and keeps the subtraction from
    // wrapping on shorter names. For "rock.obj", 8 - 4 = 4 characters are kept, giving
    // "rock_far.obj".
    if (name.size() <= ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
    {
        return false;
    }
    out.set((name.substr(0, name.size() - ending.size()) + "_far.obj").c_str());
    return true;
}

bool CCModelObj::addFarLevel(const char *path, CCResourceType resourceType, float belowPixels)
{
    CCText farPath;
    if (!primitive || !farLevelPath(path, farPath))
    {
        return false;
    }
    if (resourceType == ResourceNone)
    {
        resourceType = CCFileManager::getResourceType(farPath.buffer);
    }
    if (resourceType == ResourceNone || !CCFileManager::doesFileExist(farPath.buffer, resourceType))
    {
        return false;
    }
    // Keyed apart from the same file loaded as a model of its own: this copy follows the
    // fine mesh's centring, not its own box's.
    const std::string key = std::string(farPath.buffer) + (primitive->movedToOrigin ? " far, centred" : " far");
    const CCPrimitiveObj *far = cachedMesh(key, farPath.buffer, resourceType, primitive);
    if (!far)
    {
        return false;
    }
    // Set on this model's own primitive, not on the cached fine mesh, so other models of the same
    // file keep drawing without a far level.
    primitive->farLevel = far;
    primitive->farBelowPixels = belowPixels;
    return true;
}

CCModelObj *CCModelObj::loadObjModel(const char *path, CCResourceType resourceType, bool moveToOrigin)
{
    if (!path)
    {
        return nullptr;
    }
    const CCPrimitiveObj *cached = nullptr;
    for (const MeshCacheEntry &entry : meshCache())
    {
        if (entry.path == path && entry.primitive->movedToOrigin == moveToOrigin)
        {
            cached = entry.primitive.get();
            break;
        }
    }
    if (!cached)
    {
        if (resourceType == ResourceNone)
        {
            resourceType = CCFileManager::getResourceType(path);
        }
        auto parsed = std::make_unique<CCPrimitiveObj>();
        if (resourceType == ResourceNone || !parsed->load(path, resourceType))
        {
            return nullptr;
        }
        // Centring has to happen before the mesh enters the cache, while nothing else borrows its
        // arrays.
        if (moveToOrigin)
        {
            parsed->moveVerticesToOrigin();
        }
        cached = parsed.get();
        meshCache().push_back(MeshCacheEntry{path, std::move(parsed)});
    }

    CCModelObj *model = new CCModelObj();
    model->primitive = new CCPrimitiveObj();
    model->primitive->copyFrom(*cached);
    // The primitives list is the owner; the member is only a typed shortcut to the same object.
    model->addPrimitive(model->primitive);
    return model;
}

void CCModelObj::setTexture(const char *path, CCResourceType resourceType, bool mipmap, bool alwaysResident)
{
    if (!path || !primitive)
    {
        return;
    }
    if (resourceType == ResourceNone)
    {
        resourceType = CCFileManager::getResourceType(path);
        if (resourceType == ResourceNone)
        {
            return;
        }
    }
    primitive->setTexture(path, resourceType, mipmap, true, alwaysResident);
}
