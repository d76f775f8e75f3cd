/*
 * Shows a user's picture on a framed square, with a placeholder face over it until the picture can
 * be drawn. bufferInfo asks for the profile, and its callback passes the reply to applyInfoReply,
 * which stores the user and names and calls requestPicture; the answer to that arrives in
 * photoDownloaded. The user text ties the steps together, since a picture for another id is
 * dropped, and pictureRequest keeps a request from being repeated. Independently of the replies,
 * update fades the face by whether the texture is loaded.
 */
#include "ui/TileProfile.h"

#include <cstring>
#include <random>

#include <jansson.h>

#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCResourceType.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLRequest.h"
#include "facebook/CCFBApi.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCTextureManager.h"
#include "ui/PlayerIdentity.h"

namespace
{
constexpr float PlaceholderFadeDuration = 0.25f;
constexpr int MaxUserIDLength = 64;
// Download states above this one are successes (a Facebook refusal is this state).
constexpr int RefusedState = 4;
const CCColour White{1.0f, 1.0f, 1.0f, 1.0f};
const CCColour Grey{0.25f, 0.25f, 0.25f, 1.0f};

int pickPlaceholderFace()
{
    // A forced index outside 0 to 7 falls through to the random choice, so the table is never read
    // out of range.
    if (TileProfile::forcedPlaceholderFace >= 0 && TileProfile::forcedPlaceholderFace < 8)
    {
        return TileProfile::forcedPlaceholderFace;
    }
    static std::minstd_rand generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 7)(generator);
}

void lastWord(CCText &out, const char *text)
{
    // "Red Fox" gives "Fox"; a text without a space is taken whole, and one that ends in a space
    // gives an empty word.
    const char *space = std::strrchr(text, ' ');
    out.set(space ? space + 1 : text);
}
} // namespace

int TileProfile::forcedPlaceholderFace = -1;

const char *const TileProfile::placeholderFaces[8] = {
    "Resources/social/profile_derp.png",    "Resources/social/profile_f7u12.png", "Resources/social/profile_girl.png",
    "Resources/social/profile_grandma.png", "Resources/social/profile_happy.png", "Resources/social/profile_poker.png",
    "Resources/social/profile_rich.png",    "Resources/social/profile_troll.png",
};

TileProfile::TileProfile(CCSceneBase *scene, float size, const char *userID) : TileSocial(scene, size, size, nullptr)
{
    user.set("");
    pictureRequest = PictureNone;

    placeholderModel = new CCModelBase();
    model->addModel(placeholderModel);
    placeholderSquare = new CCPrimitiveSquare();
    placeholderModel->addPrimitive(placeholderSquare);
    placeholderSquare->setTexture(placeholderFaces[pickPlaceholderFace()], ResourcePackage, false, true, false);
    placeholderModel->setColour(White);
    placeholderColour.setDuration(PlaceholderFadeDuration);
    placeholderColour.setup(placeholderModel->colour, White);

    // TileSocial's constructor has called this already, but virtual calls made there cannot reach
    // this class's setTileSize, the one place that sizes the placeholder square.
    setupTile(size, size);
    setUser(userID);

    // Shown at full size at once: a profile tile does not grow into view.
    scaleInterpolator.deleteCallbacks();
    scaleInterpolator.setup(nullptr, CCVector3{1.0f, 1.0f, 1.0f});
    delete scale;
    scale = nullptr;
    dirtyModelMatrix();
}

TileProfile::~TileProfile() = default;

void TileProfile::showFaceOf(const char *userID)
{
    const int face = PlayerIdentity::faceIndex(userID);
    // A forced face wins over the player's own, so it stays fixed whichever user is shown.
    if (face < 0 || forcedPlaceholderFace >= 0)
    {
        return;
    }
    placeholderSquare->setTexture(placeholderFaces[face], ResourcePackage, false, true, false);
}

void TileProfile::setTileSize(float width, float height)
{
    TileSocial::setTileSize(width, height);
    if (placeholderSquare)
    {
        // The same inset as the tile's own square, so the face covers it exactly and the frame
        // stays visible: a size of 50 with a frameWidth of 2 gives 48.
        placeholderSquare->setupZFacing(width - frameWidth, height - frameWidth, 0.0f);
    }
}

bool TileProfile::update(const CCFrameTime &time)
{
    if (visible)
    {
        // The face covers the square until the picture on it can be drawn.
        bool pictureShown = false;
        CCTextureManager *textures = CCEngineTextureManager();
        if (tileSquare && tileSquare->textureInfo && textures)
        {
            pictureShown = textures->isTextureLoaded(tileSquare->textureInfo->textureIndex);
        }
        const float alpha = pictureShown ? 0.0f : 1.0f;
        // Compared with the target rather than the current colour, so a fade under way is not
        // started again on each frame. If the texture is unloaded later, the target returns to 1
        // and the face comes back.
        if (placeholderColour.getTarget().alpha != alpha)
        {
            placeholderColour.setTargetAlpha(alpha);
            placeholderColour.deleteCallbacks();
        }
    }
    // Both updates must run on every call, so the fade is advanced first and its result kept; the
    // || below then skips neither.
    const bool faded = placeholderColour.update(time.delta);
    return TileSocial::update(time) || faded;
}

void TileProfile::photoDownloaded(int state, const char *, const char *id, const char *cacheFile)
{
    // The tile may have been given another user while the download ran. Such a late answer leaves
    // pictureRequest alone, as it belongs to the new user's request.
    if (!id || user != id)
    {
        return;
    }
    // Set for failures as well, so a picture that could not be had is not asked for again until
    // setUser resets it.
    pictureRequest = PictureReceived;
    if (state > RefusedState && cacheFile && CCFileManager::doesFileExist(cacheFile, ResourceCache))
    {
        // Starts the fade early; while the tile is visible, update puts the target back to 1 for
        // as long as the texture is not loaded.
        placeholderColour.setTargetAlpha(0.0f);
        placeholderColour.deleteCallbacks();
        if (!tileSquare)
        {
            // setTileSize creates the missing square. collisionBounds holds half the size, hence
            // the doubling.
            setTileSize(collisionBounds.x * 2.0f, collisionBounds.y * 2.0f);
        }
        tileSquare->setTexture(cacheFile, ResourceCache, false, false, false);
        setColour(White, true);
    }
    else
    {
        setColour(Grey, true);
    }
}

void TileProfile::fireReleasedCallbacks()
{
    TileSocial::fireReleasedCallbacks();
}

void TileProfile::setUser(const char *id)
{
    user.set(id ? id : "");
    pictureRequest = PictureNone;
}

void TileProfile::setName(const char *text)
{
    name.set(text ? text : "");
    lastWord(shortName, name.cString());
}

void TileProfile::setInfoLoadedCallback(CCLambdaCallback *callback)
{
    infoLoadedCallback.reset(callback);
}

void TileProfile::bufferInfo(int priority, bool refresh)
{
    // The id becomes a profile path and a cache name: anything but a plain name asks nothing.
    if (!isPlainUserID(user.buffer))
    {
        setColour(Grey, true);
        return;
    }

    class FBInfoCallback : public CCURLCallback
    {
    public:
        explicit FBInfoCallback(TileProfile *tile)
            : tile(tile), tileLazyPointer(tile->lazyPointer), tileLazyID(tile->lazyID)
        {
        }
        void run() override
        {
            // The reply can come after the tile is gone, so the raw pointer is used only when the
            // lazy pointer and id copied at request time still pass the check.
            if (request && isLazyAlive(tileLazyPointer, tileLazyID))
            {
                tile->applyInfoReply(request->state, request->data.buffer, request->data.length);
            }
        }

    private:
        TileProfile *tile;
        const CCLazyCallback *tileLazyPointer;
        int tileLazyID;
    };
    CCFBApi::RequestGraph(new FBInfoCallback(this), user.buffer, priority, refresh);
}

void TileProfile::requestPicture(int priority)
{
    // A different priority does go out while a request is in progress: after requestPicture(1),
    // requestPicture(0) asks again, and a second requestPicture(0) does nothing.
    if (pictureRequest == PictureReceived || pictureRequest == priority)
    {
        return;
    }
    if (!isPlainUserID(user.buffer))
    {
        // No address or cache name can be made from it: the tile stays without a picture.
        pictureRequest = PictureReceived;
        setColour(Grey, true);
        return;
    }
    pictureRequest = priority;
    CCFBApi::RequestProfileThumb(this, user.buffer, priority);
}

void TileProfile::applyInfoReply(int state, const char *data, int length)
{
    json_t *root = nullptr;
    if (state > RefusedState && data && length > 0)
    {
        root = json_loadb(data, static_cast<size_t>(length), 0, nullptr);
    }
    // A refused download, broken JSON and a reply that is not an object all end with a null id
    // here, so one check handles every failure; json_decref accepts a null root.
    const char *id = json_is_object(root) ? json_string_value(json_object_get(root, "id")) : nullptr;
    if (!id || !isPlainUserID(id))
    {
        json_decref(root);
        setColour(Grey, true);
        return;
    }
    const char *fullName = json_string_value(json_object_get(root, "name"));
    // id and fullName point into the JSON tree, so the tree is released only after both have been
    // used.
    user.set(id);
    setName(fullName ? fullName : "");
    json_decref(root);

    // Asks with the id from the reply, so a tile set up as "me" now requests its picture under
    // that id.
    requestPicture(0);
    if (infoLoadedCallback)
    {
        // The callback stays in place after running, so a later good reply runs it again; a failed
        // one returns before this point.
        infoLoadedCallback->run();
    }
}

bool TileProfile::isPlainUserID(const char *id)
{
    if (!id || !id[0] || std::strcmp(id, ".") == 0 || std::strcmp(id, "..") == 0)
    {
        return false;
    }
    int length = 0;
    for (const char *c = id; *c; ++c, ++length)
    {
        const char ch = *c;
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '.' || ch == '_' || ch == '-';
        // length counts the characters before this one, so the 64th passes with 63 and the 65th is
        // refused with 64, without reading the rest of the id.
        if (!plain || length >= MaxUserIDLength)
        {
            return false;
        }
    }
    return true;
}
