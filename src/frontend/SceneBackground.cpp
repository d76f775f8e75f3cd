#include "frontend/SceneBackground.h"

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCText.h"
#include "frontend/PlayFlowInterface.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveText.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureFontPage.h"
#include "rendering/CCTextureManager.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int FeedDrawOrder = 205;
constexpr float FeedTextHeight = 0.03f; // of the view height, or of a tall view's width share below
// The tallest view, height over width, whose feed letters still follow its height: a taller
// one would give letters so large that a line holds little more than a name.
constexpr float TallestFeedShape = 0.75f;

float feedLineHeight(const CCCameraAppUI *camera)
{
    return camera ? FeedTextHeight * std::min(camera->cameraHeight, TallestFeedShape * camera->cameraWidth) : 0.0f;
}
// Between two lines, of the letter height: the pixel font's outlined letters fill more than it,
// so lines placed edge to edge ran into each other.
constexpr float FeedLineGap = 0.4f;
constexpr float NewestFeedAlpha = 0.75f;
constexpr float FeedAlphaRange = 0.5f; // shared out over the older lines

// Appends at most maxCharacters UTF-8 characters of text, control characters as spaces, and
// "..." when the text was longer. Text from other players never breaks the one-line layout.
void appendCut(CCText &out, const char *text, int maxCharacters)
{
    int characters = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text ? text : ""); *c;)
    {
        // A character is its lead byte and the continuation bytes after it.
        int length = 1;
        // The closing zero is not a continuation byte, so a sequence broken off at the end of the
        // text cannot lead the scan past it.
        while (c[length] && (c[length] & 0xC0) == 0x80)
        {
            ++length;
        }
        // Reached only when another character follows, so a text of exactly the maximum gets no
        // dots. The dots come on top of the limit: a cut name of 24 characters takes 27.
        if (characters == maxCharacters)
        {
            out.append("...");
            return;
        }
        if (*c < 0x20 || *c == 0x7F)
        {
            out.appendChar(' ');
        }
        else
        {
            for (int i = 0; i < length; ++i)
            {
                out.appendChar(static_cast<char>(c[i]));
            }
        }
        c += length;
        ++characters;
    }
}
} // namespace

SceneBackground::SceneBackground()
{
    createCamera();
    feedVisible = false;
}

void SceneBackground::backgroundPath(CCText &path)
{
    path.set("Resources/" KORVELIN_CLIENT_ID "/uimenu/ui_" KORVELIN_CLIENT_ID "_background.png");
}

void SceneBackground::fitCameraToBackground(CCCameraAppUI *camera)
{
    CCText path;
    backgroundPath(path);
    CCTextureManager *textures = CCEngineTextureManager();
    if (!textures || !camera)
    {
        return;
    }
    const int index = textures->assignTextureIndex(path.buffer, ResourcePackage, true, true, false);
    CCTextureBase *texture = textures->getTexture(index);
    // A texture that is missing or has no width leaves the camera alone; a width of zero would
    // collapse the view.
    if (texture && texture->getImageWidth() > 0.0f)
    {
        camera->setCameraWidth(texture->getImageWidth(), false);
    }
}

void SceneBackground::setup()
{
    fitCameraToBackground(camera);

    CCText path;
    backgroundPath(path);
    backgroundTile = new CCTile3DButton(this);
    backgroundTile->setupTextured(path.buffer, true);
    backgroundTile->setTileScale(1.0f, false);
    backgroundTile->depressDepth = 0.0f;
    tiles.insert(backgroundTile, 0);
    backgroundTile->releasedCallbacks.add(new CCLazyFunctionCallback(this, [] {
        if (gPlayFlow)
        {
            gPlayFlow->startFromIdle();
        }
    }));

    layoutBackground();
    showBackground();
    updateScrollLimits();
    lockCameraView();
}

void SceneBackground::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    layoutBackground();
    layoutFeed();
}

void SceneBackground::layoutBackground()
{
    CCText path;
    backgroundPath(path);
    CCTextureManager *textures = CCEngineTextureManager();
    CCTextureBase *texture = textures ? textures->getTexture(textures->assignTextureIndex(path.buffer, ResourcePackage,
                                                                                          true, true, false))
                                      : nullptr;
    if (!camera || !backgroundTile || !texture || texture->getImageWidth() <= 0.0f || texture->getImageHeight() <= 0.0f)
    {
        return;
    }
    const float scale = std::max(camera->cameraWidth / texture->getImageWidth(),
                                 camera->cameraHeight / texture->getImageHeight());
    backgroundTile->setTileSize(texture->getImageWidth() * scale, texture->getImageHeight() * scale);
    backgroundTile->setPosition(0.0f, 0.0f, 0.0f);
}

void SceneBackground::layoutFeed()
{
    const float viewWidth = camera ? camera->cameraWidth : 0.0f;
    const float viewHeight = camera ? camera->cameraHeight : 0.0f;
    const float lineHeight = feedLineHeight(camera);
    // The oldest shown line's centre is six letter heights down; the newest's bottom keeps
    // above textAreaShare.
    const float pitch = (1.0f + FeedLineGap) * lineHeight;
    const int room = lineHeight > 0.0f
                         ? static_cast<int>((textAreaShare * viewHeight - 6.5f * lineHeight) / pitch + 0.001f) + 1
                         : 0;
    const int first = std::max(0, feedLines.count() - std::max(room, 0));
    CCTile3DButton *previous = nullptr;
    for (int i = 0; i < feedLines.count(); ++i)
    {
        CCTile3DButton *line = feedLines.get(i);
        line->shouldRender = i >= first;
        if (i < first)
        {
            continue;
        }
        if (line->textModel->primitive && line->textModel->primitive->height != lineHeight)
        {
            // Taller letters in a new view shape: cut again from the whole text, or the line
            // would run under the play screen's panel.
            showFeedText(i, lineHeight);
        }
        if (!previous)
        {
            line->setPosition(-viewWidth * 0.5f + line->collisionBounds.x,
                              viewHeight * 0.5f - 6.0f * line->collisionBounds.y * 2.0f, 0.0f);
        }
        else
        {
            line->setPosition(-viewWidth * 0.5f + line->collisionBounds.x,
                              previous->position.y - previous->collisionBounds.y -
                                  FeedLineGap * 2.0f * line->collisionBounds.y - line->collisionBounds.y,
                              0.0f);
        }
        previous = line;
    }
}

bool SceneBackground::touchMoving(CCScreenTouch &, const float[2])
{
    return false;
}

bool SceneBackground::touchCameraRotating(float, float)
{
    return false;
}

bool SceneBackground::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void SceneBackground::showBackground()
{
    if (!backgroundTile)
    {
        return;
    }
    backgroundTile->setColourAlpha(1.0f, true);
    backgroundTile->enabled = true;
}

void SceneBackground::hideBackground()
{
    if (!backgroundTile)
    {
        return;
    }
    backgroundTile->setColourAlpha(0.0f, true);
    backgroundTile->enabled = false;
}

void SceneBackground::addFeedMessage(const char *name, const char *text)
{
    CCText line("<");
    // The server names guests "Guest <id>" already; the name is cleaned like every other.
    CCText shown;
    PlayerIdentity::cleanName(shown, name);
    line.append(shown);
    line.append("> ");
    appendCut(line, text, maxFeedTextLength);

    if (feedLines.count() < maxFeedLines)
    {
        const float height = feedLineHeight(camera);
        auto *receiver = new CCTile3DButton(this);
        receiver->setupTextTile(" ", height, true, false);
        receiver->drawOrder = FeedDrawOrder;
        receiver->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
        receiver->setTextOutlined(true);
        receiver->setTileScale(1.0f, false);
        feedLines.add(receiver);
        feedTexts.push_back(std::move(line));
    }
    else
    {
        // Full: every line takes the next one's text and the newest line gets the new text.
        feedTexts.erase(feedTexts.begin());
        feedTexts.push_back(std::move(line));
    }
    CCTile3DButton *receiver = feedLines.last();
    const CCPrimitiveText *label = receiver->textModel->primitive;
    for (int i = feedLines.count() == maxFeedLines ? 0 : feedLines.count() - 1; i < feedLines.count(); ++i)
    {
        showFeedText(i, label ? label->height : 0.0f);
    }

    if (feedVisible)
    {
        setFeedVisible(true);
    }
    else
    {
        receiver->setTextAlpha(0.0f, false);
    }
    layoutFeed();
}

void SceneBackground::showFeedText(int index, float lineHeight)
{
    CCTile3DButton *line = feedLines.get(index);
    const CCText &whole = feedTexts[size_t(index)];
    // Kept short of the play screen's panel.
    const CCPrimitiveText *label = line->textModel->primitive;
    if (!label || !label->font || !camera)
    {
        line->setText(whole.buffer, true);
        return;
    }
    CCText fitted;
    label->font->fitToWidth(whole.buffer, lineHeight, feedWidthShare * camera->cameraWidth, fitted);
    line->setText(fitted.buffer, true, lineHeight);
}

void SceneBackground::setFeedVisible(bool visible)
{
    feedVisible = visible;
    const int count = feedLines.count();
    for (int i = count - 1; i >= 0; --i)
    {
        CCTile3DButton *line = feedLines.get(i);
        const float alpha = visible ? NewestFeedAlpha - (count - 1 - i) * FeedAlphaRange / count : 0.0f;
        line->setTextAlpha(alpha, true);
    }
}
