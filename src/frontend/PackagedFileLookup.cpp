/*
 * Walks a relative path piece by piece, replacing each piece with the spelling its directory
 * really has. Two paths grow side by side: the absolute one is opened and checked, the relative
 * one becomes the result. The output is written only after the whole path has matched.
 */
#include "frontend/PackagedFileLookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "engine/CCApplicationRoot.h"
#include "engine/CCText.h"

namespace
{
// The entry of directory named piece: its exact spelling when present, else the first that
// differs only in case. False when there is none.
bool matchEntry(const char *directory, const CCText &piece, CCText &match)
{
    DIR *dir = opendir(directory);
    if (!dir)
    {
        return false;
    }
    bool found = false;
    while (dirent *entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, piece.buffer) == 0)
        {
            match.set(entry->d_name);
            found = true;
            break;
        }
        // Keeps the first match that ignores case but reads on, as an exact one may still follow.
        if (!found && strcasecmp(entry->d_name, piece.buffer) == 0)
        {
            match.set(entry->d_name);
            found = true;
        }
    }
    closedir(dir);
    return found;
}
}

bool findPackagedFileIgnoringCase(const char *path, CCText &found)
{
    if (!path || !*path || path[0] == '/')
    {
        return false;
    }
    CCText relative;
    // The root must end in a slash, because the first matched piece is appended straight to it.
    CCText absolute(applicationRootPath());
    const char *start = path;
    while (true)
    {
        const char *end = std::strchr(start, '/');
        const int length = end ? static_cast<int>(end - start) : static_cast<int>(std::strlen(start));
        CCText piece;
        piece.setBytes(start, length);
        if (length == 0 || piece == "." || piece == "..")
        {
            return false;
        }
        CCText match;
        if (!matchEntry(absolute.buffer, piece, match))
        {
            return false;
        }
        absolute.append(match);
        relative.append(match);
        if (!end)
        {
            break;
        }
        absolute.append("/");
        relative.append("/");
        start = end + 1;
    }
    // Matching proves only that the name exists; a directory of that name is refused here.
    struct stat info;
    if (stat(absolute.buffer, &info) != 0 || !S_ISREG(info.st_mode))
    {
        return false;
    }
    found.assign(relative);
    return true;
}
