#pragma once

class CCText;

// The directory that holds "Resources/", always ending in "/". Built from the program's
// directory, cut after the first piece containing "-build-desktop" (a development build
// directory) when there is one; where that holds no "Resources/", the install's shared data
// folder found from the program's directory (bin/ -> share/korvelin/). Needs a
// QCoreApplication; without one it is "./".
const char *applicationRootPath();

// The folder of cached files and the folder of the web pages' storage, each ending in "/": the
// root's "cache/" when the program runs from a folder it can write, else the user's folders
// (CCUserFolders).
const char *applicationCachePath();
const char *applicationStoragePath();

// Points the root elsewhere (tests, tools), with its own "cache/" for both written folders;
// null or "" returns to the program's directory.
void setApplicationRootPath(const char *path);

// The root that applicationRootPath() derives from a program directory; exposed for tests.
void applicationRootFromDirectory(CCText &root, const char *programDirectory);
