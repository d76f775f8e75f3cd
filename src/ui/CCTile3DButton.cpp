/*
 * Implements a touchable menu tile: a coloured or textured face, a text child, and animations for
 * press, tilt, scale, colour and movement. A touch enters through routeTouch, which decides
 * whether it belongs to this tile and passes it to applyTouch for the visible response and to
 * endTouch when it is over. A tap is not finished there: endTouch sets releasePending, and update
 * later calls settleTouch, which runs the released callbacks. Those callbacks may delete the tile,
 * so callers check the lazy pointer and ID before using a member again. Sizes pass through
 * collisionBounds, which holds half-extents, and the face is rebuilt from it.
 */
#include "ui/CCTile3DButton.h"

#include <algorithm>
#include <cmath>

#include "engine/CCAudio.h"
#include "engine/CCEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCResourceType.h"
#include "engine/CCScreenTouch.h"
#include "engine/CCTouchInput.h"
#include "rendering/CCMatrix.h"
#include "rendering/CCModelAlphaFade.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelText.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCPrimitiveText.h"
#include "rendering/CCTextureBase.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCMovementInterpolator.h"
#include "scene/CCObject.h"
#include "scene/CCOctree.h"

namespace
{
constexpr float ColourDuration = 0.5f;
constexpr float DepressDuration = 0.125f;
// A press held this long sinks the tile before it is released.
constexpr float HoldBeforeDepress = 0.125f;
// Rotation animation speed while touched or settling a release.
constexpr float TouchedRotationSpeed = 3.0f;
constexpr float TiltDegrees = 20.0f;
constexpr float TileDepth = 0.01f;

// Keeps the text pulsing: each time the text arrives at one alpha it heads for the other.
class AnimationCallback : public CCLambdaCallback
{
public:
    // The pointer and ID are copied now because the tile may be gone by the time the callback
    // runs, and then it could not be asked for them.
    explicit AnimationCallback(CCTile3DButton *tile)
        : tile(tile), tileLazyPointer(tile->lazyPointer), tileLazyID(tile->lazyID)
    {
    }

    void run() override
    {
        if (!isLazyAlive(tileLazyPointer, tileLazyID))
        {
            return;
        }
        // The target that was just reached picks the next one: 1.0 leads to 0.5, and anything else
        // leads back to 1.0. Each run hands over a fresh callback, so the pulse goes on until
        // setTextFlash(false) deletes the pending one.
        const float alpha = tile->textModel->colourInterpolator.target.alpha == 1.0f ? 0.5f : 1.0f;
        tile->textModel->setColourAlpha(alpha, true, new AnimationCallback(tile));
    }

private:
    CCTile3DButton *tile;
    const CCLazyCallback *tileLazyPointer;
    int tileLazyID;
};
} // namespace

// Builds a tile with a text child but no face; the square is made by the first setTileSize. A null
// scene is allowed and leaves the tile outside any scene.
CCTile3DButton::CCTile3DButton(CCSceneBase *scene)
{
    collideableType |= CCCollisionTouchable;
    if (scene)
    {
        addToScene(scene);
    }
    setTransparent(true);

    model = new CCModelBase();
    tileModel = new CCModelBase();
    model->addModel(tileModel);

    colourInterpolator.setDuration(ColourDuration);
    setColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f}, false);

    textObject = new CCObject();
    textModel = new CCModelText(&collisionBounds);
    textObject->model = textModel;
    addChild(textObject);
    textObject->setTransparent(true);

    rotationEnabled = false;
    tilt = 0.0f;
    rotationIdleSpeed = 1.0f;

    // The first scale change starts from (0, 0, 1): every new tile grows into view.
    setTileScale(CCVector3{1.0f, 1.0f, 1.0f}, true);

    movementAllowed = false;
    depressInterpolator.setDuration(DepressDuration);
    // With a range of 1 the press sinks the tile only for points strictly inside its face, since
    // tile-relative coordinates reach 1 at the edge.
    depressRange = 1.0f;
    depressDepth = 3.0f;

    refreshCollisionBox();
    createMovementInterpolator(true);
}

CCTile3DButton::~CCTile3DButton() = default;

// To be called after every change of size, so that the box used for hits and the place in the tree
// match the new bounds. A tile that is not in the tree is not put there.
void CCTile3DButton::refreshCollisionBox()
{
    updateCollisions = true;
    refreshAABB(false);
    if (collideableType & CCCollisionInTree)
    {
        reinsertIntoTree(this);
    }
}

void CCTile3DButton::refreshModelMatrix()
{
    if (!updateModelMatrix)
    {
        return;
    }
    // The press sinks the tile after it is placed, so a pressed tile moves away from the camera.
    composeModelMatrix(depressOffset);
    if (tilt != 0.0f)
    {
        // The tilt turns the tile about its x axis in proportion: 0.5 gives 10 degrees and the
        // maximum of 1 gives 20.
        rotate(modelMatrix, TiltDegrees * tilt, 1.0f, 0.0f, 0.0f);
    }
    updateModelMatrix = false;
    dirtyWorldMatrix();
}

void CCTile3DButton::setPosition(float x, float y, float z)
{
    CCTile3D::setPosition(x, y, z);
    // A direct placement cancels a move in progress, even when the position is unchanged and the
    // base call returned early. Otherwise the animation would go on to pull the tile to its old
    // target.
    if (movementInterpolator)
    {
        movementInterpolator->clear();
    }
}

// Advances each animation by the frame time and returns whether anything changed. Changes that
// affect the matrix mark it dirty; colour changes do not need that.
bool CCTile3DButton::update(const CCFrameTime &time)
{
    const float delta = time.delta;
    bool changed = CCTile3D::update(time);

    if (scale)
    {
        // The vector interpolator runs and drops its callbacks once all three axes arrived.
        if (scaleInterpolator.update(delta))
        {
            dirtyModelMatrix();
            changed = true;
        }
    }
    if (depressRange > 0.0f && depressInterpolator.update(delta))
    {
        dirtyModelMatrix();
        changed = true;
    }
    if (rotationEnabled)
    {
        const float speed = (touching || releasePending) ? TouchedRotationSpeed : rotationIdleSpeed;
        if (rotationInterpolator.update(delta * speed))
        {
            // The tilt is the length of the rotation vector, capped at 1. A touch at (0.3, 0.4)
            // aims for rotation (-0.4, 0.3), so the tilt ends at 0.5; a corner would give 1.41 and
            // is held to 1.
            tilt = std::min(1.0f, std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y));
            dirtyModelMatrix();
            changed = true;
        }
    }
    // A tap's callbacks wait until the tile has finished sinking.
    if (!touching && releasePending && depressInterpolator.isEmpty() && rotationInterpolator.isEmpty())
    {
        // Copied to locals because settleTouch may delete this tile, after which no member can be
        // read. That is also why the method returns at once in that case.
        const CCLazyCallback *self = lazyPointer;
        const int selfID = lazyID;
        settleTouch();
        if (!isLazyAlive(self, selfID))
        {
            return true; // a released callback disposed of this tile
        }
        changed = true;
    }
    // The compound assignment evaluates its right side whatever changed already holds, so both
    // animations advance every frame. A short-circuiting || would stall them.
    changed |= colourInterpolator.update(delta);
    changed |= textModel->update(delta);
    return changed;
}

// Takes full sizes, while collisionBounds keeps halves: a 4 by 2 tile has bounds of 2 and 1, which
// refreshTileSquare doubles again. The square must come last, as it is built from the new bounds.
void CCTile3DButton::setTileSize(float width, float height)
{
    if (!tileSquare)
    {
        tileSquare = new CCPrimitiveSquare();
        tileModel->addPrimitive(tileSquare);
    }
    setCollisionSize(width, height, TileDepth);
    refreshCollisionBox();
    refreshTileSquare();
}

void CCTile3DButton::refreshTileSquare()
{
    if (tileSquare)
    {
        tileSquare->setupZFacing(collisionBounds.x * 2.0f, collisionBounds.y * 2.0f, 0.0f);
    }
}

void CCTile3DButton::setText(const char *text, bool resizeTile, float height)
{
    textModel->setText(text, height);
    if (resizeTile)
    {
        sizeTileToText();
    }
}

void CCTile3DButton::setTextHeight(float height)
{
    textModel->setHeight(height);
}

// Without a square only the collision box follows the text, so a tile showing nothing but text can
// still be hit over its full size.
void CCTile3DButton::sizeTileToText()
{
    setCollisionSize(textModel->getWidth(), textModel->getHeight(), TileDepth);
    refreshCollisionBox();
    refreshTileSquare();
}

void CCTile3DButton::fitTextHeight(float height, float room, bool resizeTile)
{
    setTextHeight(height);
    const float width = getTextWidth();
    if (room > 0.0f && width > room)
    {
        // Relies on the width growing in proportion to the height. At height 10 a text 50 wide
        // with room for 40 is set to height 8. A room of zero or less means no limit.
        setTextHeight(height * room / width);
    }
    if (resizeTile)
    {
        sizeTileToText();
    }
}

// Follows one touch from start to end. The only result of true is a release that counts as a tap;
// presses and movements return false even when the tile reacts to them. A disabled tile ignores
// all events, including the end of a touch it had begun.
bool CCTile3DButton::routeTouch(CCCameraBase *camera, CCObject *hitObject, const CCVector3 &hitPosition,
                                const CCScreenTouch &touch, CCTouchAction action)
{
    if (!enabled)
    {
        return false;
    }
    const bool hitThis = hitObject == this;
    // A touch starts with a press on this tile or, where movement is allowed, by sliding onto it.
    if (hitThis && (action == CCTouchPressed || (movementAllowed && CCTouchIsMovement(action))))
    {
        // Press events may come repeatedly while the finger is held, but the pressed callbacks run
        // only for the one that starts the touch.
        if (!touching)
        {
            touching = true;
            firePressedCallbacks();
        }
    }
    if (!touching)
    {
        return false;
    }

    float x = 0.0f;
    float y = 0.0f;
    tileRelative(hitPosition, x, y);

    if (action == CCTouchPressed)
    {
        // A short tap sinks the tile only at release; a held press sinks it now.
        if (touch.heldTime >= HoldBeforeDepress)
        {
            applyTouch(x, y, touch, CCTouchPressed);
        }
        return false;
    }
    if (movementAllowed && CCTouchIsMovement(action))
    {
        if (hitThis)
        {
            applyTouch(x, y, touch, action);
            return false;
        }
        // Sliding off is handled as a lost touch. The nested call goes one level deep: touching is
        // still true and the lost action matches none of the branches above the final one.
        return routeTouch(camera, hitObject, hitPosition, touch, CCTouchLost);
    }
    if (action == CCTouchReleased)
    {
        // Where the finger is lifted does not matter, only how far it moved.
        const bool stayed = std::fabs(touch.totalDelta.x) <= touchMovementTolerance.x &&
                            std::fabs(touch.totalDelta.y) <= touchMovementTolerance.y;
        if (movementAllowed || stayed)
        {
            // Passed as a press, so a short tap that has not sunk the tile yet does so now, and no
            // moved callbacks run. touching is cleared before endTouch because update holds back a
            // pending release as long as it is set.
            applyTouch(x, y, touch, CCTouchPressed);
            touching = false;
            endTouch(CCTouchReleased);
            return true;
        }
        return routeTouch(camera, hitObject, hitPosition, touch, CCTouchLost);
    }
    // Reached by a lost touch and also by movement on a tile that does not allow it. Such movement
    // ends the touch without the lost callbacks, as endTouch runs those for CCTouchLost alone.
    touching = false;
    endTouch(action);
    return false;
}

void CCTile3DButton::applyTouch(float x, float y, const CCScreenTouch &touch, CCTouchAction action)
{
    if (rotationEnabled)
    {
        // The clamped values are also used by the press test below and reported with a movement;
        // with rotation off, the raw ones are.
        x = std::clamp(x, -1.0f, 1.0f);
        y = std::clamp(y, -1.0f, 1.0f);
        rotationInterpolator.pushV3(&rotation, CCVector3{-y, x, 0.0f}, true);
    }
    if (depressRange > 0.0f)
    {
        const bool inside = depressRange > std::fabs(x) && depressRange > std::fabs(y);
        // Each call replaces the goal rather than adding to it, so a finger that slides outside
        // the range lets the tile rise again while the touch goes on.
        depressInterpolator.pushV3(&depressOffset, CCVector3{0.0f, 0.0f, inside ? -depressDepth : 0.0f}, true);
    }
    if (CCTouchIsMovement(action))
    {
        reportTouchMove(x, y, touch, action);
    }
}

void CCTile3DButton::reportTouchMove(float, float, const CCScreenTouch &, CCTouchAction)
{
    fireMovedCallbacks();
}

void CCTile3DButton::endTouch(CCTouchAction action)
{
    if (action == CCTouchReleased)
    {
        if (gAudio && releasedCallbacks.count() > 0)
        {
            gAudio->playEffect(tapSoundPath, nullptr);
        }
        // update() settles the release once the press animation is over.
        releasePending = true;
        // Returning here skips settleTouch, so the tile stays down and the callbacks wait. The tap
        // sound is played at once, but only for a tile that has released callbacks.
        return;
    }
    settleTouch();
    if (action == CCTouchLost)
    {
        fireLostCallbacks();
    }
}

void CCTile3DButton::settleTouch()
{
    if (releasePending)
    {
        // Cleared before the callbacks run, so that a callback leading back here cannot fire them
        // a second time.
        releasePending = false;
        const CCLazyCallback *self = lazyPointer;
        const int selfID = lazyID;
        fireReleasedCallbacks();
        // When a callback deleted the tile, the interpolators below are gone with it.
        if (!isLazyAlive(self, selfID))
        {
            return;
        }
    }
    if (rotationEnabled)
    {
        rotationInterpolator.pushV3(&rotation, CCVector3{}, false);
    }
    if (depressRange > 0.0f)
    {
        depressInterpolator.pushV3(&depressOffset, CCVector3{}, true);
    }
}

// Returns null when there is no square, no texture set on it, or no engine or texture manager. The
// sizing methods take that as a signal to do without the image's proportions.
CCTextureBase *CCTile3DButton::tileTexture() const
{
    if (!tileSquare || !tileSquare->textureInfo || !gEngine || !gEngine->textureManager)
    {
        return nullptr;
    }
    return gEngine->textureManager->getTexture(tileSquare->textureInfo->textureIndex);
}

void CCTile3DButton::setTileTexture(const char *file, bool option)
{
    if (!tileSquare)
    {
        // The square is needed to carry the texture, so it is created at the size the tile already
        // has.
        setTileSize(collisionBounds.x * 2.0f, collisionBounds.y * 2.0f);
    }
    tileSquare->setTexture(file, ResourcePackage, option, false, false);
}

void CCTile3DButton::setTileSizeByHeight(float height)
{
    CCTextureBase *texture = tileTexture();
    if (!texture || texture->getImageHeight() <= 0.0f)
    {
        setTileSize(height, height);
        return;
    }
    // Keeps the image's proportions: for a 200 by 100 image, a height of 50 gives a width of 100.
    // The check above rules out a division by zero and falls back to a square tile.
    setTileSize(height * texture->getImageWidth() / texture->getImageHeight(), height);
}

void CCTile3DButton::setTileSizeByWidth(float width)
{
    CCTextureBase *texture = tileTexture();
    if (!texture || texture->getImageWidth() <= 0.0f)
    {
        setTileSize(width, width);
        return;
    }
    setTileSize(width, width * texture->getImageHeight() / texture->getImageWidth());
}

// Picks the largest size with the image's proportions that stays within the box. A 200 by 100
// image in a 60 by 60 box has aspect 2 against 1, so the width limits it and the tile becomes 60
// by 30. Without a usable texture the tile fills the box.
void CCTile3DButton::setTileSizeFit(float width, float height)
{
    CCTextureBase *texture = tileTexture();
    if (!texture || texture->getImageHeight() <= 0.0f || height <= 0.0f)
    {
        setTileSize(width, height);
        return;
    }
    const float textureAspect = texture->getImageWidth() / texture->getImageHeight();
    if (textureAspect > width / height)
    {
        setTileSizeByWidth(width);
    }
    else
    {
        setTileSizeByHeight(height);
    }
}

void CCTile3DButton::setTileSizeToTexture()
{
    if (CCTextureBase *texture = tileTexture())
    {
        setTileSize(texture->getImageWidth(), texture->getImageHeight());
    }
}

void CCTile3DButton::setupTexturedHeight(float height, const char *file, bool option)
{
    // The unit size is provisional and only makes sure the square exists. The texture has to be
    // set before the final size, which is worked out from its image.
    setTileSize(1.0f);
    setTileTexture(file, option);
    setTileSizeByHeight(height);
}

void CCTile3DButton::setupTexturedWidth(float width, const char *file, bool option)
{
    setTileSize(1.0f);
    setTileTexture(file, option);
    setTileSizeByWidth(width);
}

void CCTile3DButton::setupTexturedFit(float width, float height, const char *file, bool option)
{
    setTileSize(1.0f);
    setTileTexture(file, option);
    setTileSizeFit(width, height);
}

void CCTile3DButton::setupTextured(const char *file, bool option)
{
    setTileSize(1.0f);
    setTileTexture(file, option);
    // If no texture is available this changes nothing, and the tile keeps the unit size set above.
    setTileSizeToTexture();
}

void CCTile3DButton::flipTileTextureX()
{
    if (!tileSquare)
    {
        return;
    }
    float *uvs = tileSquare->customTextureCoordinates;
    if (!uvs)
    {
        // (1, 1), (0, 1), (1, 0), (0, 0): the default table mirrored, kept when the texture arrives.
        tileSquare->setTextureUVs(1.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // Swap the left and right u of the top pair and of the bottom pair.
    std::swap(uvs[0], uvs[2]);
    // Only the u values are exchanged, so the image is mirrored left to right and a second flip
    // restores it.
    std::swap(uvs[4], uvs[6]);
}

// The text gets the full height of the tile. A null text leaves the present one alone.
void CCTile3DButton::setupTile(float width, float height, const char *text)
{
    setTileSize(width, height);
    if (text)
    {
        setText(text, false, height);
    }
}

// Sizes the collision box to the text and adds a face only when resizeTile is set. Set the
// position before calling: uncentred text shifts the tile by half its width from where it stands,
// so a width of 8 at x = 10 puts the centre at 14. A repeated call shifts it again.
void CCTile3DButton::setupTextTile(const char *text, float height, bool centred, bool resizeTile)
{
    textModel->setText(text, height);
    const float width = textModel->getWidth();
    setCollisionSize(width, height, TileDepth);
    refreshCollisionBox();
    textModel->setCentred(centred);
    if (!centred)
    {
        // The given position becomes the text's left edge.
        translate(collisionBounds.x, 0.0f, 0.0f);
    }
    if (resizeTile)
    {
        setTileSize(width, height);
    }
}

// Coordinates are fractions of the half-size, so x = -1 is the left edge and 0 the centre. They
// are resolved once; after a resize the text stays put until this is called again.
void CCTile3DButton::setTextPosition(float x, float y)
{
    textObject->setPosition(x * collisionBounds.x, y * collisionBounds.y, textObject->position.z);
}

void CCTile3DButton::setTextColour(const CCColour &colour, bool interpolate)
{
    textModel->setColour(colour, interpolate);
}

void CCTile3DButton::setTextAlpha(float alpha, bool interpolate)
{
    textModel->setColourAlpha(alpha, interpolate);
}

void CCTile3DButton::setTextOutlined(bool outlined)
{
    if (!textModel->primitive)
    {
        // The outline flag lives on the primitive, so setting a text first is what provides one.
        textModel->setText("");
    }
    textModel->primitive->outlined = outlined;
}

void CCTile3DButton::setTextFlash(bool flash)
{
    if (flash)
    {
        textModel->setColourAlpha(1.0f, true, new AnimationCallback(this));
        return;
    }
    // Dropping the pending callback ends the pulsing; the text settles at full opacity.
    textModel->colourInterpolator.deleteCallbacks();
    textModel->setColourAlpha(1.0f, true);
}

float CCTile3DButton::getTextWidth() const
{
    return textModel->getWidth();
}

float CCTile3DButton::getTextHeight() const
{
    return textModel->getHeight();
}

void CCTile3DButton::setColour(const CCColour &colour, bool interpolate)
{
    // An animation needs an existing colour to start from, so the first colour is applied directly
    // even when interpolation was asked for.
    if (!interpolate || !tileModel->colour)
    {
        tileModel->setColour(colour);
    }
    colourInterpolator.setup(tileModel->colour, colour);
    // A new colour drops the callbacks of an unfinished fade without running them.
    colourInterpolator.deleteCallbacks();
}

void CCTile3DButton::setColourAlpha(float alpha, bool interpolate, CCLambdaCallback *onInterpolated)
{
    fadeModelAlpha(*tileModel, colourInterpolator, alpha, interpolate, onInterpolated);
}

void CCTile3DButton::setTileScale(const CCVector3 &target, bool interpolate, CCLambdaCallback *onInterpolated)
{
    if (!scale)
    {
        scale = new CCVector3{0.0f, 0.0f, 1.0f};
    }
    // Callbacks waiting for the previous scale are discarded, not run; the new one is added only
    // after the setup below.
    scaleInterpolator.deleteCallbacks();
    if (interpolate)
    {
        scaleInterpolator.setup(scale, target);
    }
    else
    {
        *scale = target;
        // Unbound curves are idle: the animation stops here.
        scaleInterpolator.setup(nullptr, target);
        dirtyModelMatrix();
    }
    scaleInterpolator.addCallback(onInterpolated);
}

// Gives the place the tile is heading for, not where it is now. The single-axis moves start from
// it, so moveToX(5) followed by moveToY(3) ends at (5, 3) instead of cancelling the first move.
CCVector3 CCTile3DButton::getTargetPosition() const
{
    return movementInterpolator ? movementInterpolator->getTarget() : position;
}

void CCTile3DButton::moveTo(const CCVector3 &target, CCLambdaCallback *onArrived)
{
    if (!movementInterpolator)
    {
        createMovementInterpolator(true);
    }
    movementInterpolator->setMovement(target, onArrived);
}

void CCTile3DButton::moveToX(float x)
{
    CCVector3 target = getTargetPosition();
    target.x = x;
    moveTo(target);
}

void CCTile3DButton::moveToY(float y)
{
    CCVector3 target = getTargetPosition();
    target.y = y;
    moveTo(target);
}

void CCTile3DButton::moveToYZ(float y, float z)
{
    CCVector3 target = getTargetPosition();
    target.y = y;
    target.z = z;
    moveTo(target);
}

void CCTile3DButton::moveByX(float dx)
{
    CCVector3 target = getTargetPosition();
    // Counts from the current x, while y and z keep their targets. A tile at x = 2 on its way to
    // 10 goes to 5 after moveByX(3), not to 13.
    target.x = position.x + dx;
    moveTo(target);
}

void CCTile3DButton::moveBelowTile(const CCTile3DButton *tile)
{
    // Uses the other tile's target, so a column can be laid out while its tiles are still moving.
    // With a target y of 10 and half-heights of 2 and 1, this tile goes to 7 and the edges meet.
    CCVector3 target = tile->getTargetPosition();
    target.y -= tile->collisionBounds.y + collisionBounds.y;
    moveTo(target);
}
