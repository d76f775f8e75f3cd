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

namespace
{
constexpr int FeedDrawOrder = 205;
constexpr float FeedTextHeight = 0.03f; // of the view height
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
        while (c[length] && (c[length] & 0xC0) == 0x80)
        {
            ++length;
        }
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
    const float lineHeight = FeedTextHeight * viewHeight;
    const int room = lineHeight > 0.0f ? static_cast<int>((textAreaShare * viewHeight) / lineHeight + 0.001f) - 6 : 0;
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
            const CCText text(line->textModel->getText());
            line->setText(text.buffer, true, lineHeight);
        }
        if (!previous)
        {
            line->setPosition(-viewWidth * 0.5f + line->collisionBounds.x,
                              viewHeight * 0.5f - 6.0f * line->collisionBounds.y * 2.0f, 0.0f);
        }
        else
        {
            line->positionTileBelow(previous);
            line->setPositionX(-viewWidth * 0.5f + line->collisionBounds.x);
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

    CCTile3DButton *receiver = nullptr;
    if (feedLines.count() < maxFeedLines)
    {
        const float height = FeedTextHeight * (camera ? camera->cameraHeight : 0.0f);
        receiver = new CCTile3DButton(this);
        receiver->setupTextTile(" ", height, true, false);
        receiver->drawOrder = FeedDrawOrder;
        receiver->setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
        receiver->setTextOutlined(true);
        receiver->setTileScale(1.0f, false);
        feedLines.add(receiver);
    }
    else
    {
        // Full: every line takes the next one's text and the newest line gets the new text.
        for (int i = 0; i + 1 < feedLines.count(); ++i)
        {
            const CCText next(feedLines.get(i + 1)->textModel->getText());
            feedLines.get(i)->setText(next.buffer, true);
        }
        receiver = feedLines.last();
    }
    // Kept short of the play screen's panel.
    const CCPrimitiveText *label = receiver->textModel->primitive;
    if (label && label->font && camera)
    {
        CCText fitted;
        label->font->fitToWidth(line.buffer, label->height, feedWidthShare * camera->cameraWidth, fitted);
        line.set(fitted.cString());
    }
    receiver->setText(line.buffer, true);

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
