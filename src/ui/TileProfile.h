#pragma once

#include <memory>

#include "engine/CCInterpolatorLinearColour.h"
#include "engine/CCText.h"
#include "facebook/CCFBApiInterface.h"
#include "ui/TileSocial.h"

class CCLambdaCallback;
class CCModelBase;
class CCPrimitiveSquare;
class CCSceneBase;

// The square tile that shows a Facebook user: a framed placeholder face that fades away once the
// user's profile picture has arrived, or a grey tile when the profile or picture cannot be had.
// It asks the profile API for the user's information and picture itself.
class TileProfile : public TileSocial, public CCFBApiInterface
{
public:
    // Picture request states; any other value is the priority of the request in progress.
    static constexpr int PictureNone = -1;
    static constexpr int PictureReceived = -2;

    CCText user; // "me" or a numeric Facebook id
    int pictureRequest = PictureNone;
    CCText name;
    CCText shortName; // the last space-separated word of name
    // Runs once the profile reply has been read (owned).
    std::unique_ptr<CCLambdaCallback> infoLoadedCallback;
    CCModelBase *placeholderModel = nullptr;        // owned by the object's model
    CCPrimitiveSquare *placeholderSquare = nullptr; // owned by placeholderModel
    CCInterpolatorLinearColour placeholderColour;

    TileProfile(CCSceneBase *scene, float size, const char *user);
    ~TileProfile() override;

    void setTileSize(float width, float height) override;
    using TileSocial::setTileSize;
    bool update(const CCFrameTime &time) override;
    void photoDownloaded(int state, const char *url, const char *id, const char *cacheFile) override;
    void fireReleasedCallbacks() override;

    // Forgets the picture request as well: a new user needs a new picture.
    void setUser(const char *id);
    void setName(const char *text);
    // Shows the player's own placeholder face (the one every client picks for that id); an
    // empty id keeps the face the tile has.
    void showFaceOf(const char *userID);
    // The tile owns the callback from here on; it replaces any earlier one.
    void setInfoLoadedCallback(CCLambdaCallback *callback);

    // Requests the user's profile information; refresh skips the cached reply.
    void bufferInfo(int priority, bool refresh);
    // Nothing when the picture is in, or a request of that priority runs already.
    void requestPicture(int priority);
    // Reads a profile reply: the user, the names, then the picture request and the callback.
    // A failed, refused or malformed reply greys the tile instead.
    void applyInfoReply(int state, const char *data, int length);

    // A user id that may become a profile path or a cache name: letters, digits, '.', '_' and
    // '-' only, at most 64 of them, and not "." or "..".
    static bool isPlainUserID(const char *id);
    // Which of the placeholder faces a new tile picks; tests fix it, -1 picks at random.
    static int forcedPlaceholderFace;
    static const char *const placeholderFaces[8];
};
