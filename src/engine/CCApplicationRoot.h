#pragma once

class CCText;

// The directory that holds "Resources/" and "cache/", always ending in "/". Built from the
// program's directory, cut after the first piece containing "-build-desktop" (a development
// build directory) when there is one. Needs a QCoreApplication; without one it is "./".
const char *applicationRootPath();

// Points the root elsewhere (tests, tools); null or "" returns to the program's directory.
void setApplicationRootPath(const char *path);

// The root that applicationRootPath() derives from a program directory; exposed for tests.
void applicationRootFromDirectory(CCText &root, const char *programDirectory);
