// The flow's own screen: the status and message lines, the back and info buttons, the help
// overlay and the country flag, and where they go when the view changes.
#include "multiplayer/ScenePlayManager.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCResourceType.h"
#include "engine/CCSettings.h"
#include "frontend/SceneLeaderboards.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureManager.h"
#include "ui/CCTile3DButton.h"

namespace
{
constexpr int linesDrawOrder = 205;
constexpr int helpDrawOrder = 206;
constexpr float statusLineHeight = 0.0725f; // of the view height
// The generated backgrounds are this wide; used when the picture cannot be read (no renderer).
constexpr float fallbackViewWidth = 1024.0f;
const CCColour white{1.0f, 1.0f, 1.0f, 1.0f};

CCTile3DButton *createTextLine(CCSceneAppUI *scene, float height)
{
    auto *line = new CCTile3DButton(scene);
    line->setupTextTile(" ", height, true, false);
    line->setTextColour(white);
    line->setTextOutlined(true); // over the background picture and the arena
    line->setTileScale(1.0f, false);
    line->drawOrder = linesDrawOrder;
    return line;
}

// A left-aligned text line: its text starts at the tile's left edge.
CCTile3DButton *createLeftLine(CCSceneAppUI *scene, float height)
{
    auto *line = new CCTile3DButton(scene);
    line->setupTextTile(" ", height, false, false);
    line->setTextColour(white);
    line->setTextOutlined(true);
    line->setTileScale(1.0f, false);
    line->drawOrder = linesDrawOrder;
    return line;
}

float halfWidthOf(const CCTile3DButton *tile)
{
    return tile->collisionBounds.x;
}

float halfHeightOf(const CCTile3DButton *tile)
{
    return tile->collisionBounds.y;
}
} // namespace

void ScenePlayManager::setup()
{
    CCSceneAppUI::setup();

    CCText backgroundPath;
    themeMenuPath(backgroundPath, "background.png");
    float viewWidth = fallbackViewWidth;
    if (gEngine && gEngine->textureManager)
    {
        if (CCTextureBase *texture = gEngine->textureManager->getTexture(backgroundPath.buffer, ResourcePackage))
        {
            if (texture->getImageWidth() > 0.0f)
            {
                viewWidth = texture->getImageWidth();
            }
        }
    }
    camera->setCameraWidth(viewWidth, false);
    const float viewHeight = camera->cameraHeight;

    statusLine = createTextLine(this, statusLineHeight * viewHeight);
    statusLine->setTextFlash(true);
    scoreLine = createLeftLine(this, 0.06f * viewHeight);
    // The online line is read at a glance: at 4 % of the view its small letters stay well
    // above ten pixels in the default window.
    messageLine = createLeftLine(this, 0.04f * viewHeight);
    statusMessageLine = createLeftLine(this, 0.03f * viewHeight);

    backButton = new CCTile3DButton(this);
    backButton->setupTexturedWidth(0.075f * viewWidth, "Resources/common/uimenu/ui_back.png", true);
    backButton->drawOrder = linesDrawOrder;
    backButton->setColourAlpha(0.0f, false);
    backButton->enabled = false;
    backButton->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this]() { handleBackButton(); }));
    addTile(backButton);

    infoButton = new CCTile3DButton(this);
    infoButton->setupTexturedWidth(0.1f * viewWidth, "Resources/common/uimenu/ui_info.png", true);
    infoButton->drawOrder = linesDrawOrder;
    infoButton->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this]() {
        // The host setting carries its scheme already.
        CCText url(CCSettings::current().backendHost.buffer);
        url.append("/projects/");
        url.append(KORVELIN_CLIENT_ID);
        CCAppManagerBase::WebBrowserOpen(url.buffer);
        // Without a browser nothing else would show that the tap did anything: the address
        // is on screen either way.
        CCText shown("project page: ");
        shown.append(url.buffer);
        statusMessage.set(shown.buffer);
        statusMessageLine->setText(shown.buffer);
        layoutLines();
    }));
    addTile(infoButton);

    // The lines follow the view: run now and on every view change (refreshCameraView).
    orientationCallbacks.add(new CCLazyFunctionCallback(this, [this]() { layoutLines(); }));

    backToIdle();
    refreshStatus();
    layoutStatusLine();
}

void ScenePlayManager::layoutLines()
{
    if (!camera || !scoreLine)
    {
        return;
    }
    const float halfWidth = camera->cameraWidth * 0.5f;
    const float halfHeight = camera->cameraHeight * 0.5f;

    // Left-aligned lines keep their left edge at the view's left edge, one below the other; a
    // left-aligned text starts at its tile's left edge.
    scoreLine->setPosition(-halfWidth + halfWidthOf(scoreLine), halfHeight - halfHeightOf(scoreLine), 0.0f);
    messageLine->setPosition(-halfWidth + halfWidthOf(messageLine),
                             scoreLine->position.y - halfHeightOf(scoreLine) - halfHeightOf(messageLine), 0.0f);
    statusMessageLine->setPosition(-halfWidth + halfWidthOf(statusMessageLine),
                                   messageLine->position.y - halfHeightOf(messageLine) -
                                       halfHeightOf(statusMessageLine),
                                   0.0f);
    if (leaderboards)
    {
        // The list's rows pass below the lines, never over them.
        const float linesBottom = statusMessageLine->position.y - halfHeightOf(statusMessageLine);
        leaderboards->keepClearAbove((halfHeight - linesBottom) / camera->cameraHeight);
    }
    backButton->setPosition(halfWidth - halfWidthOf(backButton), halfHeight - halfHeightOf(backButton), 0.0f);
    infoButton->setPosition(halfWidth - halfWidthOf(infoButton), -halfHeight + halfHeightOf(infoButton), 0.0f);
    if (flagTile)
    {
        flagTile->setPosition(halfWidth - halfWidthOf(flagTile), halfHeight - halfHeightOf(flagTile), 0.0f);
    }
    if (helpOverlay)
    {
        helpOverlay->setTileSize(camera->cameraWidth, camera->cameraHeight);
    }
}

void ScenePlayManager::layoutStatusLine()
{
    if (!camera || !statusLine)
    {
        return;
    }
    // The menu takes the right side while it is open.
    const bool menuOpen = state == StateMenu || state == StateQueuedDuel || state == StateQueuedBattleRoyale;
    const float x = menuOpen ? -0.1f * camera->cameraWidth : 0.0f;
    // Long lines ("waiting for opponent") would run under the menu: they get smaller instead.
    const float height = statusLineHeight * camera->cameraHeight;
    statusLine->setTextHeight(height);
    // In a match the HUD's two rows take both ends of the bottom edge: the line stays between.
    const bool inMatch = state == StateMatch || state == StateMatchLeaving;
    const float room = camera->cameraWidth * (menuOpen ? 0.8f : inMatch ? 0.42f : 1.0f) * 0.95f;
    const float width = statusLine->getTextWidth();
    if (width > room)
    {
        statusLine->setTextHeight(height * room / width);
    }
    statusLine->setPosition(x, -camera->cameraHeight * 0.5f + halfHeightOf(statusLine), 0.0f);
    // The state decides which line carries the server's status.
    refreshStatusMessageLine();
}

void ScenePlayManager::refreshStatusMessageLine()
{
    if (statusMessageLine)
    {
        const bool carriedByStatusLine = state == StateQueuedBattleRoyale;
        statusMessageLine->setText(statusMessage.isEmpty() || carriedByStatusLine ? " " : statusMessage.buffer);
        layoutLines();
    }
}

void ScenePlayManager::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    layoutStatusLine();
}

bool ScenePlayManager::touchCameraMoving(CCScreenTouch &, float, float)
{
    return false;
}

bool ScenePlayManager::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void ScenePlayManager::showHelp()
{
    if (helpOverlay)
    {
        hideHelp();
        return;
    }
    if (!camera)
    {
        return;
    }
    CCText path;
    themeMenuPath(path, "helpscreen.png");
    helpOverlay = new CCTile3DButton(this);
    helpOverlay->setTileTexture(path.buffer, true);
    helpOverlay->setTileSize(camera->cameraWidth, camera->cameraHeight);
    helpOverlay->setPosition(camera->targetLookAt.x, camera->targetLookAt.y, 0.0f);
    helpOverlay->drawOrder = helpDrawOrder;
    helpOverlay->setTileScale(1.0f, false);
    helpOverlay->setColourAlpha(0.0f, false);
    helpOverlay->setColourAlpha(1.0f, true);
    helpOverlay->releasedCallbacks.add(new CCLazyFunctionCallback(this, [this]() { hideHelp(); }));
    addTile(helpOverlay);
}

void ScenePlayManager::hideHelp()
{
    if (!helpOverlay)
    {
        return;
    }
    CCTile3DButton *leaving = helpOverlay;
    helpOverlay = nullptr;
    removeTile(leaving);
    leaving->deleteLater();
}

void ScenePlayManager::showFlag(const char *path)
{
    if (!path || !camera)
    {
        return;
    }
    if (!flagTile)
    {
        flagTile = new CCTile3DButton(this);
        flagTile->setupTexturedHeight(0.05f * camera->cameraHeight, path, true);
        flagTile->scaleInterpolator.setDuration(0.25f);
        flagTile->drawOrder = linesDrawOrder;
        addTile(flagTile);
        layoutLines();
    }
    flagTile->setTileScale(state == StateMatch || state == StateMatchLeaving ? 0.0f : 1.0f);
}
