// The play screen's settings button and the overlay it opens.
#include "frontend/ScenePlayScreen.h"

#include "engine/CCEngine.h"
#include "engine/CCLazyCallback.h"
#include "frontend/SceneSettings.h"
#include "ui/CCTile3DButton.h"

CCTile3DButton *ScenePlayScreen::createSettingsTile(float width)
{
    CCTile3DButton *tile = new CCTile3DButton(this);
    tile->setupTexturedWidth(width, "Resources/common/uimenu/ui_settings.png", true);
    tile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this] { openSettings(); }));
    tiles.insert(tile, 0);
    return tile;
}

void ScenePlayScreen::openSettings()
{
    // While the overlay is up settingsScene is set, so a second tap adds no second one.
    if (!settingsScene && gEngine)
    {
        settingsScene = new SceneSettings();
        settingsScene->setParent(this);
        gEngine->addScene(settingsScene);
    }
}

void ScenePlayScreen::closeSettings()
{
    if (settingsScene)
    {
        // The member is cleared before close(), which only starts the fade; the scene deletes
        // itself when that ends. A new overlay can then be opened while the old one is still
        // leaving.
        SceneSettings *overlay = settingsScene;
        settingsScene = nullptr;
        overlay->close();
    }
}
