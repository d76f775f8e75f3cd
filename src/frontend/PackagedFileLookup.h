#pragma once

class CCText;

// Finds a packaged file whose name was built in a different case than the files on disk (the
// platform icon paths are lower-cased as a whole, "Resources/" included). Each path piece is
// matched against its folder's entries, the exact spelling first, then ignoring ASCII case.
// Pieces that are empty, "." or ".." are refused, so the path cannot leave the package.
// found receives the path as it is on disk, relative to the application root.
bool findPackagedFileIgnoringCase(const char *path, CCText &found);
