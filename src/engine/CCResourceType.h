#pragma once

// Where a file lives. Anything other than ResourcePackage is read as a cache path.
enum CCResourceType
{
    ResourceNone = 0,    // not found; only returned by CCFileManager::getResourceType
    ResourceCache = 1,   // flat "cache/" directory under the application root
    ResourcePackage = 2, // packaged resources, path relative to the application root
};
