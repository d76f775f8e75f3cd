#include "multiplayer/FlowLines.h"

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCResourceType.h"
#include "engine/CCVector3.h"
#include "frontend/SceneLeaderboards.h"
#include "frontend/ScenePlayScreen.h"
#include "multiplayer/FlowMenus.h"
#include "multiplayer/ScenePlayManager.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCSceneAppUI.h"
#include "ui/CCTile3DButton.h"

#include <cmath>
#include <utility>

namespace
{
constexpr int linesDrawOrder = 205;
constexpr int helpDrawOrder = 206;
constexpr float lineMargin = 0.01f;    // of the view width, left of the top lines
constexpr float descenderShare = 0.2f; // of a line's height, below its box
// The generated backgrounds are this wide; used when the picture cannot be read (no renderer).
constexpr float fallbackViewWidth = 1024.0f;
const CCColour white{1.0f, 1.0f, 1.0f, 1.0f};

// A white outlined text line (over the background picture and the arena); a left-aligned
// line's text starts at the tile's left edge.
CCTile3DButton *createLine(CCSceneAppUI &scene, float height, bool centred)
{
    auto *line = new CCTile3DButton(&scene);
    line->setupTextTile(" ", height, centred, false);
    line->setTextColour(white);
    line->setTextOutlined(true);
    line->setTileScale(1.0f, false);
    line->drawOrder = linesDrawOrder;
    return line;
}

CCTile3DButton *createButton(CCSceneAppUI &scene, float width, const char *image, std::function<void()> onTap)
{
    auto *button = new CCTile3DButton(&scene);
    button->setupTexturedWidth(width, image, true);
    button->drawOrder = linesDrawOrder;
    button->releasedCallbacks.add(new CCLazyFunctionCallback(&scene, std::move(onTap)));
    scene.addTile(button);
    return button;
}

float halfWidthOf(const CCTile3DButton *tile)
{
    return tile->collisionBounds.x;
}

float halfHeightOf(const CCTile3DButton *tile)
{
    return tile->collisionBounds.y;
}

float backgroundWidth()
{
    CCText path;
    ScenePlayManager::themeMenuPath(path, "background.png");
    if (gEngine && gEngine->textureManager)
    {
        if (CCTextureBase *texture = gEngine->textureManager->getTexture(path.buffer, ResourcePackage))
        {
            if (texture->getImageWidth() > 0.0f)
            {
                return texture->getImageWidth();
            }
        }
    }
    return fallbackViewWidth;
}
} // namespace

FlowLines::FlowLines(CCSceneAppUI &scene, FlowMenus &menus) : scene(scene), menus(menus)
{
}

void FlowLines::create(std::function<void()> onBack, std::function<void()> onInfo)
{
    // Menu sizes follow the background art.
    const float viewWidth = backgroundWidth();
    scene.camera->setCameraWidth(viewWidth, false);
    const float viewHeight = scene.camera->cameraHeight;

    statusLine = createLine(scene, statusLineHeight * viewHeight, true);
    statusLine->setTextFlash(true);
    scoreLineHeight = 0.06f * viewHeight;
    scoreLine = createLine(scene, scoreLineHeight, false);
    // The online line is read at a glance: at 4 % of the view its small letters stay well
    // above ten pixels in the default window.
    messageLineHeight = 0.04f * viewHeight;
    messageLine = createLine(scene, messageLineHeight, false);
    statusMessageLineHeight = 0.03f * viewHeight;
    statusMessageLine = createLine(scene, statusMessageLineHeight, false);

    backButton = createButton(scene, 0.075f * viewWidth, "Resources/common/uimenu/ui_back.png", std::move(onBack));
    backButton->setColourAlpha(0.0f, false);
    backButton->enabled = false;
    infoButton = createButton(scene, 0.1f * viewWidth, "Resources/common/uimenu/ui_info.png", std::move(onInfo));

    // The lines follow the view: run now and on every view change (refreshCameraView).
    scene.orientationCallbacks.add(new CCLazyFunctionCallback(&scene, [this]() { layout(); }));
}

void FlowLines::layout()
{
    const CCCameraAppUI *camera = scene.camera;
    if (!camera || !scoreLine)
    {
        return;
    }
    const float halfWidth = camera->cameraWidth * 0.5f;
    const float halfHeight = camera->cameraHeight * 0.5f;

    // Left-aligned lines start a margin in from the view's left edge, one below the other: a
    // font whose first letter has no side bearing would otherwise touch the window's edge.
    const float left = -halfWidth + lineMargin * camera->cameraWidth;
    fitTopLines();
    scoreLine->setPosition(left + halfWidthOf(scoreLine), halfHeight - halfHeightOf(scoreLine), 0.0f);
    messageLine->setPosition(left + halfWidthOf(messageLine),
                             scoreLine->position.y - halfHeightOf(scoreLine) - halfHeightOf(messageLine), 0.0f);
    statusMessageLine->setPosition(
        left + halfWidthOf(statusMessageLine),
        messageLine->position.y - halfHeightOf(messageLine) - halfHeightOf(statusMessageLine), 0.0f);
    if (SceneLeaderboards *leaderboards = menus.leaderboards)
    {
        // The list's rows pass below the lines, never over them.
        const float linesBottom = statusMessageLine->position.y - halfHeightOf(statusMessageLine);
        leaderboards->keepClearAbove((halfHeight - linesBottom) / camera->cameraHeight);
    }
    backButton->setPosition(halfWidth - halfWidthOf(backButton), halfHeight - halfHeightOf(backButton), 0.0f);
    infoButton->setPosition(halfWidth - halfWidthOf(infoButton), -halfHeight + halfHeightOf(infoButton), 0.0f);
    placeFlag(false);
    if (helpOverlay)
    {
        helpOverlay->setTileSize(camera->cameraWidth, camera->cameraHeight);
    }
}

bool FlowLines::placeStatusLine(FlowState state)
{
    const CCCameraAppUI *camera = scene.camera;
    if (!camera || !statusLine)
    {
        return false;
    }
    // The menu takes the right side while it is open.
    const bool menuOpen = isMenuState(state);
    const float x = menuOpen ? -0.1f * camera->cameraWidth : 0.0f;
    // Long lines ("waiting for opponent") would run under the menu: they get smaller instead.
    // In a match the HUD's two rows take both ends of the bottom edge: the line stays between.
    // The idle screen's info button takes the bottom right corner (the centred line keeps as
    // clear of the left one).
    const float share = menuOpen ? 0.8f : isMatchState(state) ? 0.42f : state == FlowState::Idle ? 0.8f : 1.0f;
    statusLine->fitTextHeight(statusLineHeight * camera->cameraHeight, camera->cameraWidth * share * 0.95f);
    // The letters' descenders (g, p, y) reach below the line's box: it keeps clear of the edge.
    statusLine->setPosition(x, -camera->cameraHeight * 0.5f + (1.0f + 2.0f * descenderShare) * halfHeightOf(statusLine),
                            0.0f);
    return true;
}

void FlowLines::fitTopLines()
{
    const CCCameraAppUI *camera = scene.camera;
    // The lines read the same on every screen: they always keep clear of the places the menu
    // gives the panel and the flag, so that opening the menu never changes their size.
    const float left = camera->cameraWidth * (lineMargin - 0.5f);
    const float panelLeft = camera->cameraWidth * (0.5f - ScenePlayScreen::PanelShare);
    const float gap = lineMargin * camera->cameraWidth;
    const float flagLeft = flagTile ? panelLeft - 2.0f * halfWidthOf(flagTile) : panelLeft;
    scoreLine->fitTextHeight(scoreLineHeight, flagLeft - gap - left);
    messageLine->fitTextHeight(messageLineHeight, panelLeft - gap - left);
    statusMessageLine->fitTextHeight(statusMessageLineHeight, panelLeft - gap - left);
}

void FlowLines::placeFlag(bool slide)
{
    const CCCameraAppUI *camera = scene.camera;
    if (!flagTile || !camera)
    {
        return;
    }
    // In a wide view the profile picture starts near the panel's top: the flag would cover it.
    const float right = camera->cameraWidth * (menuOpen ? 0.5f - ScenePlayScreen::PanelShare : 0.5f);
    const CCVector3 target{right - halfWidthOf(flagTile), camera->cameraHeight * 0.5f - halfHeightOf(flagTile), 0.0f};
    const CCVector3 heading = flagTile->getTargetPosition();
    const bool moved = std::fabs(heading.x - target.x) > 0.01f || std::fabs(heading.y - target.y) > 0.01f;
    if (!moved)
    {
        return; // there, or a slide on its way there goes on
    }
    if (!slide)
    {
        // The view changed: there at once, and a slide on its way ends there too rather than
        // at the old view's place.
        flagTile->setPosition(target.x, target.y, target.z);
    }
    flagTile->moveTo(target);
}

bool FlowLines::flagShownIn(FlowState state)
{
    // The flag stays off the arena and the boards.
    return !isMatchState(state) && state != FlowState::Results;
}

void FlowLines::stateChanged(FlowState to, FlowState from)
{
    const bool idle = to == FlowState::Idle;
    const bool menuOpens = to == FlowState::Menu && !isMenuState(from);
    const bool results = to == FlowState::Results;
    // Every idle screen offers the project page, not only the first; the menu covers its
    // corner, and a match loaded straight from the idle screen (still queued) takes it away too.
    if (infoButton && (idle || from == FlowState::Idle))
    {
        infoButton->setColourAlpha(idle ? 1.0f : 0.0f, true);
        infoButton->enabled = idle;
    }
    if (backButton && (results || (menuOpens && from == FlowState::Results)))
    {
        backButton->setColourAlpha(results ? 1.0f : 0.0f, true);
        backButton->enabled = results;
    }
    if (isMenuState(to) != menuOpen)
    {
        menuOpen = isMenuState(to);
        placeFlag(true);
    }
    if (flagTile && flagShownIn(to) != flagShownIn(from))
    {
        flagTile->setTileScale(flagShownIn(to) ? 1.0f : 0.0f);
    }
}

void FlowLines::setLineText(CCTile3DButton *line, const char *text)
{
    if (line)
    {
        line->setText(text && *text ? text : " ");
    }
}

void FlowLines::setStatus(const char *text)
{
    setLineText(statusLine, text);
}

void FlowLines::setScore(const char *text)
{
    setLineText(scoreLine, text);
    layout();
}

void FlowLines::setMessage(const char *text)
{
    setLineText(messageLine, text);
    layout();
}

void FlowLines::setStatusMessage(const char *text)
{
    if (statusMessageLine)
    {
        setLineText(statusMessageLine, text);
        layout();
    }
}

void FlowLines::toggleHelp()
{
    if (helpOverlay)
    {
        hideHelp();
        return;
    }
    const CCCameraAppUI *camera = scene.camera;
    if (!camera)
    {
        return;
    }
    CCText path;
    ScenePlayManager::themeMenuPath(path, "helpscreen.png");
    helpOverlay = new CCTile3DButton(&scene);
    helpOverlay->setTileTexture(path.buffer, true);
    helpOverlay->setTileSize(camera->cameraWidth, camera->cameraHeight);
    helpOverlay->setPosition(camera->targetLookAt.x, camera->targetLookAt.y, 0.0f);
    helpOverlay->drawOrder = helpDrawOrder;
    helpOverlay->setTileScale(1.0f, false);
    helpOverlay->setColourAlpha(0.0f, false);
    helpOverlay->setColourAlpha(1.0f, true);
    helpOverlay->releasedCallbacks.add(new CCLazyFunctionCallback(&scene, [this]() { hideHelp(); }));
    scene.addTile(helpOverlay);
}

void FlowLines::hideHelp()
{
    if (!helpOverlay)
    {
        return;
    }
    CCTile3DButton *leaving = helpOverlay;
    helpOverlay = nullptr;
    scene.removeTile(leaving);
    leaving->deleteLater();
}

void FlowLines::showFlag(const char *path, FlowState state)
{
    const CCCameraAppUI *camera = scene.camera;
    if (!path || !camera)
    {
        return;
    }
    if (!flagTile)
    {
        flagTile = new CCTile3DButton(&scene);
        flagTile->setupTexturedHeight(0.05f * camera->cameraHeight, path, true);
        flagTile->scaleInterpolator.setDuration(0.25f);
        flagTile->drawOrder = linesDrawOrder;
        scene.addTile(flagTile);
        layout();
    }
    flagTile->setTileScale(flagShownIn(state) ? 1.0f : 0.0f);
}
