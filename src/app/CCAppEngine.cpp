#include "app/CCAppEngine.h"

#include "engine/CCAudio.h"
#include "engine/CCKeyboard.h"
#include "engine/CCText.h"
#include "engine/CCUserSettings.h"
#include "game/GameSounds.h"
#include "multiplayer/SceneAndroidsManager.h"
#include "multiplayer/SceneDedaduzManager.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "multiplayer/SceneTanksManager.h"
#include "rendering/CCTextureManager.h"

namespace
{
// The game flow of the build's theme; null for a client id without one.
ScenePlayManager *createThemeManager(const char *clientID)
{
    if (CCText::equals(clientID, "tanks"))
    {
        return new SceneTanksManager();
    }
    if (CCText::equals(clientID, "dedaduz"))
    {
        return new SceneDedaduzManager();
    }
    if (CCText::equals(clientID, "androids"))
    {
        return new SceneAndroidsManager();
    }
    return nullptr;
}
} // namespace

void CCAppEngine::startApp()
{
    textureManager->loadFont("PressStartK", "Resources/common/fonts/");
    CCUserSettings::current().load();
    CCUserSettings::current().apply();
    GameSounds::menuMusic();

    // The connection comes first: it asks the lobby for a server and looks up the country, and
    // the flow registers its listeners with it.
    addScene(new SceneMultiplayerManager());
    if (ScenePlayManager *flow = createThemeManager(KORVELIN_CLIENT_ID))
    {
        addScene(flow);
    }
}

bool CCAppEngine::isOrientationSupported(float angle)
{
    return angle == 90.0f || angle == 270.0f;
}

bool CCAppEngine::backKeyPressed()
{
    // The frontmost scene that wants the request takes it (the profile overlay closes itself,
    // the flow steps back).
    for (int i = scenes.count() - 1; i >= 0; --i)
    {
        CCSceneBase *scene = scenes.get(i);
        if (!scene->deleteMe && scene->handleBackButton())
        {
            return true;
        }
    }
    return false;
}

void CCAppEngine::updateEngine()
{
    CCSceneEngine::updateEngine();
    gKeyboard.endFrame();
    CCUserSettings::current().followFocus();
    if (gAudio)
    {
        gAudio->update();
    }
}
