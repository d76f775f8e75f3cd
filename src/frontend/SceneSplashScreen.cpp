/*
 * Builds the versus overlay's tiles once and slides them in and out as players become known.
 * Showing a half textures its picture and flag, parks them outside the view, moves the stripe in
 * and starts a timer, which updateScene steps; when it fires, its callback sends picture and flag
 * to the view's edges. The shown flags keep a half from being filled twice until hidePlayers
 * clears them. The callbacks hold bare tile pointers, so the timers have to go before the tiles
 * do.
 */
#include "frontend/SceneSplashScreen.h"

#include <cmath>

#include "engine/CCColour.h"
#include "engine/CCEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLazyCallback.h"
#include "engine/CCTimer.h"
#include "frontend/CharacterPictures.h"
#include "frontend/CountryFlags.h"
#include "frontend/SceneBackground.h"
#include "game/GameSounds.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCPrimitiveSquare.h"
#include "ui/CCTile3DButton.h"

namespace
{
constexpr const char *whiteStripePath = "Resources/common/uimenu/ui_vs_whitestripe.png";
constexpr const char *blueStripePath = "Resources/common/uimenu/ui_vs_bluestripe.png";
constexpr const char *redStripePath = "Resources/common/uimenu/ui_vs_redstripe.png";
constexpr const char *versusPath = "Resources/common/uimenu/ui_vs.png";

constexpr int StripeDrawOrder = 201;
constexpr int VersusDrawOrder = 205;
constexpr float ShownStripeAlpha = 0.9f;
// Where a picture or flag waits, in view widths from the centre, before it moves in.
constexpr float WaitingX = 0.75f;
constexpr float Player1Delay = 1.0f;
constexpr float Player2Delay = 1.25f;

// Pictures keep their own pixel size and appear at once instead of growing in.
CCTile3DButton *texturedTile(CCSceneBase *scene, const char *path, int drawOrder)
{
    CCTile3DButton *tile = new CCTile3DButton(scene);
    tile->setupTextured(path, true);
    tile->setTileScale(1.0f, false);
    tile->drawOrder = drawOrder;
    return tile;
}

// A dark band along one edge of a stripe; it becomes the stripe's child so that it moves with it.
void addStripeEdge(CCTile3DButton *stripe, float direction, int drawOrder)
{
    // collisionBounds.y is half a tile's height, so halves of 60 and 10 put the band's centre 70
    // from the stripe's. The offset leaves out the stripe's own position because the band ends up
    // as its child.
    CCTile3DButton *edge = texturedTile(stripe->inScene, whiteStripePath, drawOrder);
    edge->setColour(CCColour{0.0f, 0.0f, 0.0f, 0.5f});
    edge->translate(0.0f, direction * (stripe->collisionBounds.y + edge->collisionBounds.y), 0.0f);
    edge->removeFromScene();
    stripe->addChild(edge);
}

// Compares u at the first two corners, which runs backwards once the tile is flipped. A tile
// without a square or coordinates of its own counts as unmirrored.
bool isMirroredX(const CCTile3DButton *tile)
{
    const float *uvs = tile->tileSquare ? tile->tileSquare->customTextureCoordinates : nullptr;
    return uvs && uvs[0] > uvs[2];
}
}

SceneSplashScreen::SceneSplashScreen()
{
    createCamera();
}

SceneSplashScreen::~SceneSplashScreen()
{
    deleteTimers();
}

// The timers go before CCSceneAppUI::destruct, as their callbacks point at the scene's tiles. The
// destructor's own call then finds an empty list.
void SceneSplashScreen::destruct()
{
    deleteTimers();
    CCSceneAppUI::destruct();
}

void SceneSplashScreen::setup()
{
    SceneBackground::fitCameraToBackground(camera);
    const float width = viewWidth();

    // Not drawn, but its position and half height place both stripes and the line player 1's
    // picture stands on, so it has to exist before them.
    anchorStripe = texturedTile(this, whiteStripePath, StripeDrawOrder);
    anchorStripe->shouldRender = false;

    player1Stripe = texturedTile(this, blueStripePath, StripeDrawOrder);
    player1Stripe->positionTileAbove(anchorStripe);
    player1Stripe->translate(width, 0.0f, 0.0f);
    addStripeEdge(player1Stripe, 1.0f, 202);
    addStripeEdge(player1Stripe, -1.0f, 203);

    player2Stripe = texturedTile(this, redStripePath, StripeDrawOrder);
    player2Stripe->positionTileBelow(anchorStripe);
    player2Stripe->translate(-width, 0.0f, 0.0f);
    addStripeEdge(player2Stripe, 1.0f, 203);
    addStripeEdge(player2Stripe, -1.0f, 202);

    const struct
    {
        CCTile3DButton **tile;
        int drawOrder;
    } pictures[] = {{&player1Image, 203}, {&player2Image, 204}, {&player1Flag, 203}, {&player2Flag, 204}};
    for (const auto &picture : pictures)
    {
        CCTile3DButton *tile = new CCTile3DButton(this);
        tile->setTileScale(1.0f, false);
        tile->drawOrder = picture.drawOrder;
        *picture.tile = tile;
    }

    versusTile = texturedTile(this, versusPath, VersusDrawOrder);

    updateScrollLimits();
    lockCameraView();
}

bool SceneSplashScreen::updateScene(const CCFrameTime *time)
{
    const bool result = CCSceneAppUI::updateScene(time);
    stepUpdaters(timers, time->delta);
    return result;
}

bool SceneSplashScreen::touchMoving(CCScreenTouch &, const float[2])
{
    return false;
}

bool SceneSplashScreen::touchCameraRotating(float, float)
{
    return false;
}

bool SceneSplashScreen::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void SceneSplashScreen::showPlayer1(const char *type, const char *country, float delay)
{
    if (player1Shown || !player1Stripe)
    {
        return;
    }
    player1Shown = true;
    GameSounds::play(GameSounds::Versus);
    const float width = viewWidth();

    setCharacterImage(player1Image, type);
    fitPicture(player1Image, anchorStripe->position.y + anchorStripe->collisionBounds.y);
    // The view ends 0.5 view widths from the centre, so a tile waiting at 0.75 is out of sight as
    // long as its half width is at most 0.25 of the view.
    player1Image->setPositionX(-WaitingX * width);

    setCountryFlag(player1Flag, country);
    player1Flag->setPosition(player1Stripe->position.x, player1Stripe->position.y, player1Stripe->position.z);
    player1Flag->setPositionX(WaitingX * width);

    // Picture flush with the left edge, flag flush with the right.
    startTimer(delay, player1Image, -1.0f, player1Flag, 1.0f);

    player1Stripe->setColourAlpha(ShownStripeAlpha, true);
    player1Stripe->moveTo(CCVector3{0.0f, player1Stripe->position.y, 0.0f});
}

void SceneSplashScreen::showPlayer2(const char *type, const char *country, float delay)
{
    if (player2Shown || !player2Stripe)
    {
        return;
    }
    player2Shown = true;
    GameSounds::play(GameSounds::Versus);
    const float width = viewWidth();

    // The picture is mirrored to face player 1: undo the last match's mirroring first.
    if (isMirroredX(player2Image))
    {
        player2Image->flipTileTextureX();
    }
    setCharacterImage(player2Image, type);
    // The flip works on the picture's present state, so it has to start from an unmirrored one.
    player2Image->flipTileTextureX();
    // Player 2's picture stands on the bottom edge of its own stripe, player 1's on the top edge
    // of the anchor. refreshCameraView repeats both heights and has to agree with them.
    fitPicture(player2Image, player2Stripe->position.y - player2Stripe->collisionBounds.y);
    player2Image->setPositionX(WaitingX * width);

    setCountryFlag(player2Flag, country);
    player2Flag->setPosition(player2Stripe->position.x, player2Stripe->position.y, player2Stripe->position.z);
    player2Flag->setPositionX(-WaitingX * width);

    startTimer(delay, player2Image, 1.0f, player2Flag, -1.0f);

    player2Stripe->setColourAlpha(ShownStripeAlpha, true);
    player2Stripe->moveTo(CCVector3{0.0f, player2Stripe->position.y, 0.0f});
}

void SceneSplashScreen::showPlayers(const char *type1, const char *country1, const char *type2, const char *country2)
{
    showPlayer1(type1, country1, Player1Delay);
    showPlayer2(type2, country2, Player2Delay);
    if (versusTile)
    {
        versusTile->moveTo(CCVector3{0.0f, 0.0f, 0.0f});
        versusTile->setColourAlpha(1.0f, true);
    }
}

void SceneSplashScreen::hidePlayers()
{
    // Otherwise a slide-in still waiting would bring a picture and flag back after they were sent
    // away.
    deleteTimers();
    if (!player1Stripe)
    {
        return;
    }
    const float width = viewWidth();
    for (CCTile3DButton *stripe : {player1Stripe, player2Stripe})
    {
        stripe->setColourAlpha(0.0f, true);
        stripe->setTextAlpha(0.0f, true);
    }
    // Each half leaves through the side opposite to the one it came from.
    player1Stripe->moveToX(-width);
    player1Image->moveToX(width);
    player1Flag->moveToX(-width);
    player2Stripe->moveToX(width);
    player2Image->moveToX(-width);
    player2Flag->moveToX(width);
    // The emblem flies into the camera as it fades.
    versusTile->moveTo(CCVector3{0.0f, 0.0f, camera->offset.z});
    versusTile->setColourAlpha(0.0f, true);
    player1Shown = false;
    player2Shown = false;
}

void SceneSplashScreen::refreshCameraView()
{
    CCSceneAppUI::refreshCameraView();
    if (!anchorStripe)
    {
        return;
    }
    const float halfWidth = viewWidth() * 0.5f;
    const struct
    {
        CCTile3DButton *picture;
        bool shown;
        float bottomY;
    } pictures[] = {
        {player1Image, player1Shown, anchorStripe->position.y + anchorStripe->collisionBounds.y},
        {player2Image, player2Shown, player2Stripe->position.y - player2Stripe->collisionBounds.y},
    };
    for (const auto &p : pictures)
    {
        if (!p.shown)
        {
            continue;
        }
        // A picture flush with an edge stays flush with it at its new size.
        const float oldHalf = p.picture->collisionBounds.x;
        // The target rather than the present position, so a picture still sliding in counts as
        // flush. With a half view of 400, one of half width 100 heading for -300 gives 300 + 100 -
        // 400 = 0; refitted to a half width of 80, it is put at -320.
        const float x = p.picture->getTargetPosition().x;
        const bool flush = std::fabs(std::fabs(x) + oldHalf - halfWidth) < 0.01f;
        // Back to the texture's size first: fitPicture only shrinks, so a picture would otherwise
        // stay small after the view grew.
        p.picture->setTileSizeToTexture();
        fitPicture(p.picture, p.bottomY);
        if (flush)
        {
            const float side = x < 0.0f ? -1.0f : 1.0f;
            p.picture->setPosition(side * (halfWidth - p.picture->collisionBounds.x), p.picture->position.y,
                                   p.picture->position.z);
        }
    }
}

// With a view height of 1000 and a top share of 0.1 the roof is at 400. A picture standing on 50
// then has room for 350: one 400 high shrinks to 350 with its centre at 225, one 200 high keeps
// its size with its centre at 150. Without room the size is left alone.
void SceneSplashScreen::fitPicture(CCTile3DButton *picture, float bottomY)
{
    const float roof = camera->cameraHeight * (0.5f - SceneBackground::topLinesShare);
    const float room = roof - bottomY;
    if (room > 0.0f && picture->collisionBounds.y * 2.0f > room)
    {
        picture->setTileSizeByHeight(room);
    }
    picture->setPositionY(bottomY + picture->collisionBounds.y);
}

float SceneSplashScreen::viewWidth() const
{
    return camera ? camera->cameraWidth : 0.0f;
}

void SceneSplashScreen::deleteTimers()
{
    // Cancelled slide-ins never run.
    while (timers.count() > 0)
    {
        CCUpdater *timer = timers.last();
        timers.removeIndex(timers.count() - 1);
        timer->destruct();
        delete timer;
    }
    timers.freeList();
}

void SceneSplashScreen::startTimer(float delay, CCTile3DButton *image, float imageSide, CCTile3DButton *flag,
                                   float flagSide)
{
    CCTimer *timer = new CCTimer();
    timer->start(delay);
    // The targets are worked out when the timer fires, so a picture refitted during the delay
    // still ends flush: a half view of 400 and a half tile of 100 give 300 towards the chosen
    // side.
    timer->addCallback(new CCLazyFunctionCallback(this, [this, image, imageSide, flag, flagSide] {
        const float halfWidth = viewWidth() * 0.5f;
        image->moveToX(imageSide * (halfWidth - image->collisionBounds.x));
        flag->moveToX(flagSide * (halfWidth - flag->collisionBounds.x));
    }));
    timers.add(timer);
}
