#pragma once

#include "engine/CCResourceType.h"

#include <sys/stat.h>

class CCIOCallback;
class CCText;

// All file access. Packaged files are addressed relative to the application root; cached files
// live flat in the cache folder (applicationCachePath: the root's "cache/", or the user's cache
// folder when installed) under the last path component of their name, so "cache/photos/a.png"
// and "a.png" are the same file.
class CCFileManager
{
public:
    // root + name for packaged files, cache folder + last path component otherwise (with a
    // "_" before a last component of "", "." or "..", so it never names a folder).
    static void getFilePath(CCText &out, const char *name, CCResourceType type);
    static bool doesFileExist(const char *name, CCResourceType type);
    // ResourcePackage, else ResourceCache, else ResourceNone.
    static CCResourceType getResourceType(const char *name);

    // Reads a whole file into data (zero-terminated after its length; the bytes may contain
    // zeros) and returns its length, or -1 with data untouched when it cannot be opened.
    static int readFile(const char *path, CCText &data);
    // As readFile; fileInfo, when given, receives stat() of the file (modification time).
    static int readCachedFile(const char *name, CCText &data, struct stat *fileInfo = nullptr);
    static int readPackagedFile(const char *name, CCText &data, struct stat *fileInfo = nullptr);
    // Creates or truncates the cached file; true only if every byte was written. The cache is
    // then kept within its budget (CCCacheBudget), the oldest files going first.
    static bool saveCachedFile(const char *name, const char *data, int length);
    static bool deleteCachedFile(const char *name);

    // Answers whether the cached file exists through callback (which this takes ownership of,
    // and deletes after the answer or when the requester is gone). A check with priority above
    // 0 runs at once while this frame has room; the rest wait in the IO queue.
    static void DoesCachedFileExistAsync(const char *name, CCIOCallback *callback);
    // Once per frame (engine services): runs queued checks until 3 ran this frame.
    static void processIOQueue();
    // Queued checks not yet run (tests, shutdown).
    static int pendingIOChecks();
    static void clearIOQueue();
};
