#pragma once

#include "engine/CCResourceType.h"
#include "engine/CCTypedList.h"

struct CCFrameTime;
class CCTextureBase;
class CCTextureFontPage;
struct CCTextureHandle;

// Textures by small integer index. A texture loads the first time it is bound, at most
// loadBudget files per loadWindow seconds (fewer while a camera moves) so that loading never
// stalls a moving view; the decoded pixels are kept between 64 and 72 MiB by unloading the
// least recently used ones; the white texture at index 0 stands in for anything not available.
// Engine thread only.
class CCTextureManager
{
public:
    static constexpr unsigned budgetHighBytes = 75497472; // 72 MiB: unloading starts above this
    static constexpr unsigned budgetLowBytes = 67108864;  // 64 MiB: and goes down to this

    CCTypedList<CCTextureFontPage> fontPages; // owned
    unsigned currentGLTexture = 0;
    int loadedCount = 0;
    unsigned loadedBytes = 0;
    int loadsInWindow = 0;
    float loadWindowTimer = 0.0f;
    CCTypedList<CCTextureHandle> handles; // owned; index 0 is "Resources/Textures/white.png"
    // Throttle settings, recomputed every frame by updateLoadThrottle.
    int loadBudget = 2;
    float loadWindow = 0.05f;

    // Use times and the load window go by the given frame time (not owned; the engine hands
    // in its own); without one, time stands still.
    explicit CCTextureManager(const CCFrameTime *frameTime = nullptr);
    ~CCTextureManager();
    CCTextureManager(const CCTextureManager &) = delete;
    CCTextureManager &operator=(const CCTextureManager &) = delete;

    // Index 0 (the white texture), loaded at once and always resident, then bound. Runs once
    // the renderer is set up.
    void loadWhiteTexture();

    // The handle index for path (same path, same index; the type is not compared). With load
    // or alwaysResident the texture is loaded now, past the throttle, and stays resident.
    int assignTextureIndex(const char *path, CCResourceType resourceType, bool mipmap, bool load, bool alwaysResident);
    // True when the requested texture was bound; false when white (or GL texture 0, without a
    // white texture) was bound instead.
    bool bindTexture(int index);
    void bindOpenGLTexture(unsigned name);
    // Loads at once when needed; null for a missing index or a failed load.
    CCTextureBase *getTexture(int index);
    CCTextureBase *getTexture(const char *path, CCResourceType resourceType);
    // Whether the handle at index has its texture loaded right now.
    bool isTextureLoaded(int index) const;
    CCTextureHandle *getHandle(int index) const;
    // Once per frame, before any camera renders.
    void updateLoadThrottle();
    // Frees every GL texture; handles and indices stay and reload on the next bind.
    void unloadAllTextures();
    // Removes the first handle with that path; later indices move down by one.
    void deleteTexture(const char *path);
    // Loads the font page directory + name (".png" and ".data") once per name.
    void loadFont(const char *name, const char *directory);

    // Binds through the engine's texture manager, so its record of the bound texture stays
    // true; plain glBindTexture without one.
    static void bindOpenGLTextureName(unsigned name);
    // A deleted GL texture is no longer bound; its name may come back from glGenTextures.
    static void forgetOpenGLTextureName(unsigned name);

private:
    float lifetime() const;
    bool loadTexture(CCTextureHandle *handle);
    void unloadTexture(CCTextureHandle *handle);
    void runLoadCallbacks(CCTextureHandle *handle);
    // Drops least recently used non-resident textures (never index 0) until at most
    // budgetLowBytes are loaded or nothing is left to drop.
    void enforceBudget();

    const CCFrameTime *frameTime;
};

// The running engine's texture manager; null without one.
CCTextureManager *CCEngineTextureManager();
