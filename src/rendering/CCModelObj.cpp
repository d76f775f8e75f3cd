/*
 * Builds models from OBJ files through a cache of parsed meshes. loadObjModel looks for a matching
 * mesh, parses and stores one on a miss, then gives the new model its own primitive copied from
 * the cached one. The cached primitives serve only as sources for copies and are not added to a
 * model.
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
    // Held by pointer so that a mesh keeps its address when the vector grows and moves its
    // entries.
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

CCModelObj *CCModelObj::loadObjModel(const char *path, CCResourceType resourceType, bool moveToOrigin)
{
    if (!path)
    {
        return nullptr;
    }
    const CCPrimitiveObj *cached = nullptr;
    for (const MeshCacheEntry &entry : meshCache())
    {
        // The resource type is not part of the key, so a hit ignores it. One path loaded both
        // centred and uncentred makes two entries.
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
            // A failure is not cached, so a later call tries the file again.
            return nullptr;
        }
        // Done before the mesh is stored, because every copy shares these vertices.
        if (moveToOrigin)
        {
            parsed->moveVerticesToOrigin();
        }
        // Taken before the move below empties parsed; the mesh itself stays where it is.
        cached = parsed.get();
        meshCache().push_back(MeshCacheEntry{path, std::move(parsed)});
    }

    CCModelObj *model = new CCModelObj();
    model->primitive = new CCPrimitiveObj();
    model->primitive->copyFrom(*cached);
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
