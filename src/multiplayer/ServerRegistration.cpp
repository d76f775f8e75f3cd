/*
 * Introduces this client to the server after a login: the guest id is shown, then the device and
 * the loaded profile are registered, and last the board is requested. The needed flag limits this
 * to one run until connectionLost sets it again. The scripts are built by ServerScripts and go out
 * through FlowConnection.
 */
#include "multiplayer/ServerRegistration.h"

#include "engine/CCText.h"
#include "frontend/ScenePlayScreen.h"
#include "multiplayer/FlowConnection.h"
#include "multiplayer/FlowMenus.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/ServerScripts.h"
#include "ui/TileProfile.h"

void ServerRegistration::registerOnLogin(FlowMenus &menus)
{
    if (!needed)
    {
        return;
    }
    // Cleared before anything is sent, so a further login without a lost connection returns early.
    needed = false;
    if (gMultiplayerManager)
    {
        menus.showGuest(gMultiplayerManager->loginID.buffer);
    }
    registerDevice(devicePlatform());
    registerFacebook(menus);
    menus.requestBoard();
}

void ServerRegistration::connectionLost()
{
    needed = true;
}

void ServerRegistration::registerDevice(const char *device)
{
    CCText script;
    ServerScripts::registerDevice(script, device, KORVELIN_CLIENT_ID);
    FlowConnection::send(script);
}

void ServerRegistration::registerFacebook(const FlowMenus &menus)
{
    const ScenePlayScreen *playScreen = menus.playScreen;
    // Nothing is queued here: when the connection or the profile is not ready, the call has no
    // effect and has to be made again later.
    if (!FlowConnection::isReady() || !playScreen || !playScreen->profileLoaded || !playScreen->profileTile)
    {
        return;
    }
    const TileProfile *profile = playScreen->profileTile;
    CCText script;
    ServerScripts::registerFacebook(script, profile->user.cString(), profile->name.cString());
    FlowConnection::send(script);
}

void ServerRegistration::requestLeaderboards(const char *period)
{
    if (!FlowConnection::isReady())
    {
        return;
    }
    CCText script;
    // A null period asks for the "all" board.
    ServerScripts::getLeaderboards(script, period ? period : "all");
    FlowConnection::send(script);
}

// Chosen at compile time; a target that is neither Windows nor Apple reports "Linux".
const char *ServerRegistration::devicePlatform()
{
#if defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "Mac";
#else
    return "Linux";
#endif
}
