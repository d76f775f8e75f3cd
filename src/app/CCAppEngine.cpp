#include "app/CCAppEngine.h"

#include "multiplayer/SceneMultiplayerManager.h"
#include "rendering/CCTextureManager.h"

void CCAppEngine::startApp()
{
    textureManager->loadFont("PressStartK", "Resources/common/fonts/");

    // The connection comes first: it asks the lobby for a server and looks up the country.
    addScene(new SceneMultiplayerManager());

    // The theme manager chosen by the build's client id (KORVELIN_CLIENT_ID) is added here
    // once the front end exists; until then no theme scene is created, as for an unknown id.
}

bool CCAppEngine::isOrientationSupported(float angle)
{
    return angle == 90.0f || angle == 270.0f;
}
