#pragma once

#include "engine/CCText.h"

// Where the program writes: the cached files (downloads, replies, the window marker, settings)
// and the web pages' storage (the player's identity). Run from its own folder, as a build is,
// both are that folder's "cache/". Installed, or where that folder cannot be written, they are
// the user's folders: $XDG_CACHE_HOME/korvelin/ and $XDG_DATA_HOME/korvelin/ (by default
// ~/.cache and ~/.local/share), created when missing.
class CCUserFolders
{
public:
    CCText cache;   // ends in "/"
    CCText storage; // ends in "/"
    bool writable = false;

    // What the folders are chosen from: the environment's values ("" when unset).
    struct Environment
    {
        const char *cacheHome;
        const char *dataHome;
        const char *home;
    };
    static Environment processEnvironment();

    // Chooses for a program whose root (ending in "/") holds "Resources/"; installed says the
    // root is the install's shared data folder, which is never written. Prints a warning when
    // nothing can be written (the run works, but keeps nothing).
    void choose(const char *root, bool installed, const Environment &environment);

    // The root's own "cache/" for both, as chosen without looking (tests and tools that name
    // their root).
    void useRoot(const char *root);
};
