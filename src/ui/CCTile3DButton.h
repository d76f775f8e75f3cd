#pragma once

#include "engine/CCColour.h"
#include "engine/CCInterpolatorCurves.h"
#include "engine/CCInterpolatorLinearColour.h"
#include "engine/CCInterpolatorListV3.h"
#include "engine/CCInterpolatorV3.h"
#include "engine/CCVector3.h"
#include "ui/CCTile3D.h"

class CCLambdaCallback;
class CCModelBase;
class CCModelText;
class CCObject;
class CCPrimitiveSquare;
class CCSceneBase;
class CCTextureBase;

// The one concrete tile: a textured, coloured square with an optional line of text. It grows
// into view when created, sinks while pressed, fades and scales with interpolators, and runs
// its callbacks on taps. Every button, label, picture and list row is one of these.
class CCTile3DButton : public CCTile3D
{
public:
    // Heard when a button that does something is released.
    static constexpr const char *tapSoundPath = "Resources/common/sounds/sfx_tap.ogg";

    // Models, primitives, the text object, the interpolators and the callbacks are all owned
    // (the models and the text object through the object tree).
    CCModelBase *tileModel = nullptr;        // holds the square; its colour is the tile colour
    CCPrimitiveSquare *tileSquare = nullptr; // none until the tile is first sized
    CCObject *textObject = nullptr;          // child object; its position offsets the text
    CCModelText *textModel = nullptr;

    CCInterpolatorV3<CCInterpolatorSin2Curve> scaleInterpolator;
    CCInterpolatorListV3<CCInterpolatorLinear> rotationInterpolator;

    bool movementAllowed = false; // the tile may be dragged instead of tapped
    bool rotationEnabled = false; // the tile tilts towards the touch point
    float tilt = 0.0f;            // drawn as a rotation about x of 20 x tilt degrees
    float rotationIdleSpeed = 1.0f;
    float depressRange = 1.0f; // tile-relative radius of the press area; 0 disables pressing
    float depressDepth = 3.0f; // how far a pressed tile sinks, along -z
    CCVector3 depressOffset;
    CCInterpolatorListV3<CCInterpolatorSin2Curve> depressInterpolator;
    CCInterpolatorLinearColour colourInterpolator;

    // Creates and sets up a tile in a UI scene; with no scene the tile belongs to nobody yet.
    explicit CCTile3DButton(CCSceneBase *scene);
    ~CCTile3DButton() override;

    void refreshModelMatrix() override;
    // Also cancels a movement animation in progress.
    void setPosition(float x, float y, float z) override;
    using CCTile3D::setPosition;
    bool update(const CCFrameTime &time) override;

    virtual void setTileSize(float width, float height);
    void setTileSize(float size) { setTileSize(size, size); }
    // A height of -1 keeps the current text height. With resizeTile the tile takes the text's size.
    virtual void setText(const char *text, bool resizeTile = false, float height = -1.0f);
    virtual void setTextHeight(float height);
    // Letters of `height`, smaller where the text would be wider than `room` (no limit for a
    // room of 0 or less). With resizeTile the tile takes the text's size.
    void fitTextHeight(float height, float room, bool resizeTile = false);

    bool routeTouch(CCCameraBase *camera, CCObject *hitObject, const CCVector3 &hitPosition, const CCScreenTouch &touch,
                    CCTouchAction action) override;
    void applyTouch(float x, float y, const CCScreenTouch &touch, CCTouchAction action) override;
    void reportTouchMove(float x, float y, const CCScreenTouch &touch, CCTouchAction action) override;
    void endTouch(CCTouchAction action) override;
    void settleTouch() override;

    // Texturing and sizing. Textures are packaged files; option is the texture's mipmap flag.
    // The aspect rules load the texture at once.
    void setTileTexture(const char *file, bool option = false);
    void setTileSizeByHeight(float height);
    void setTileSizeByWidth(float width);
    // The largest size with the texture's aspect that fits inside the box.
    void setTileSizeFit(float width, float height);
    void setTileSizeToTexture();
    void setupTexturedHeight(float height, const char *file, bool option = false);
    void setupTexturedWidth(float width, const char *file, bool option = false);
    void setupTexturedFit(float width, float height, const char *file, bool option = false);
    void setupTextured(const char *file, bool option = false);
    // Mirrors the texture horizontally; a second call undoes it.
    void flipTileTextureX();

    // Text.
    void setupTile(float width, float height, const char *text = nullptr);
    void setupTile(float size, const char *text = nullptr) { setupTile(size, size, text); }
    // Sizes the tile to the text; left-aligned text keeps the given position as its left edge.
    void setupTextTile(const char *text, float height, bool centred = true, bool resizeTile = false);
    // In half-extents of the tile: (0, 0) centre, (0, -0.5) halfway down.
    void setTextPosition(float x, float y);
    void setTextColour(const CCColour &colour, bool interpolate = false);
    void setTextAlpha(float alpha, bool interpolate = false);
    // A dark rim round the letters, for text over pictures (CCPrimitiveText::outlined). A
    // tile without text gets an empty one first.
    void setTextOutlined(bool outlined);
    // Pulses the text between full and half opacity until switched off.
    void setTextFlash(bool flash);
    float getTextWidth() const;
    float getTextHeight() const;

    // Colour, alpha and scale. Callbacks are owned from here on; they run once the animation
    // arrives and are deleted unrun when a new target replaces it.
    void setColour(const CCColour &colour, bool interpolate = false);
    void setColourAlpha(float alpha, bool interpolate = false, CCLambdaCallback *onInterpolated = nullptr);
    void setTileScale(const CCVector3 &target, bool interpolate = true, CCLambdaCallback *onInterpolated = nullptr);
    void setTileScale(float target, bool interpolate = true, CCLambdaCallback *onInterpolated = nullptr)
    {
        setTileScale(CCVector3{target, target, target}, interpolate, onInterpolated);
    }

    // Movement through the collideable's movement interpolator.
    CCVector3 getTargetPosition() const;
    void moveTo(const CCVector3 &target, CCLambdaCallback *onArrived = nullptr);
    void moveToX(float x);
    void moveToY(float y);
    void moveToYZ(float y, float z);
    void moveByX(float dx);
    void moveBelowTile(const CCTile3DButton *tile);

private:
    void sizeTileToText();

protected:
    CCTextureBase *tileTexture() const;
    // The collision box changed: rebuild the world box and the place in the collision tree.
    void refreshCollisionBox();
    // Fits the square to the collision box.
    void refreshTileSquare();
};
