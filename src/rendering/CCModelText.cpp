/*
 * Keeps a label's text primitive, placement and animated colour together. The first setText()
 * creates the primitive and its defaults; until then the getters return null or zero. Colour
 * changes go through one interpolator bound to the inherited colour, and an animated change
 * advances only as update() is called.
 */
#include "rendering/CCModelText.h"

#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCVector3.h"
#include "rendering/CCModelAlphaFade.h"
#include "rendering/CCPrimitiveText.h"
#include "rendering/CCTextureFontPage.h"
#include "rendering/CCTextureManager.h"

namespace
{
constexpr float ColourDuration = 0.5f;
constexpr float DefaultTextHeight = 10.0f;
// The text floats just in front of its tile so the two never fight over depth.
constexpr float TextDepthOffset = 0.01f;
} // namespace

CCModelText::CCModelText(const CCVector3 *tileBounds) : tileBounds(tileBounds)
{
    shader = "alphacolour";
    colourInterpolator.setDuration(ColourDuration);
    colourInterpolator.target = CCColour{1.0f, 1.0f, 1.0f, 1.0f};
}

void CCModelText::setText(const char *text, float height, const char *fontName)
{
    if (primitive)
    {
        primitive->text.set(text ? text : "");
    }
    else
    {
        // Done only on creation, so the depth offset is added once and not again with each new
        // string.
        translate(0.0f, 0.0f, TextDepthOffset);
        setColour(CCColour{0.0f, 0.0f, 0.0f, 1.0f}, false);
        primitive = new CCPrimitiveText(text, DefaultTextHeight);
        addPrimitive(primitive);
        if (gEngine && gEngine->textureManager && gEngine->textureManager->fontPages.count() > 0)
        {
            primitive->setFont(gEngine->textureManager->fontPages.first()->name.buffer);
        }
    }
    // -1 stands for "not given": setText("abc") on an existing label keeps the height set earlier.
    if (height != -1.0f)
    {
        primitive->height = height;
    }
    if (fontName)
    {
        primitive->setFont(fontName);
    }
}

void CCModelText::setColour(const CCColour &target, bool interpolate)
{
    if (!interpolate)
    {
        // With the target applied first, the interpolator set up below has no distance left to
        // cover.
        CCModelBase::setColour(target);
    }
    // Without a colour there is nothing to animate: the interpolator stays unbound.
    colourInterpolator.setup(colour, target);
    // Callbacks still waiting on an earlier fade are dropped, so they do not run when this new
    // change finishes.
    colourInterpolator.deleteCallbacks();
}

void CCModelText::setColourAlpha(float alpha, bool interpolate, CCLambdaCallback *onInterpolated)
{
    fadeModelAlpha(*this, colourInterpolator, alpha, interpolate, onInterpolated);
}

void CCModelText::setCentred(bool centred)
{
    if (centred)
    {
        setPosition(0.0f, position.y, position.z);
    }
    else if (tileBounds)
    {
        // A half-extent of 30 puts the text's start at x = -30, the tile's left edge. Passing y
        // and z through preserves the depth offset from setText().
        setPosition(-tileBounds->x, position.y, position.z);
    }
    if (primitive)
    {
        primitive->centred = centred;
    }
}

void CCModelText::setHeight(float height)
{
    if (primitive)
    {
        primitive->height = height;
    }
}

bool CCModelText::update(float delta)
{
    return colourInterpolator.update(delta);
}

const char *CCModelText::getText() const
{
    return primitive ? primitive->text.buffer : nullptr;
}

float CCModelText::getWidth() const
{
    return primitive ? primitive->getWidth() : 0.0f;
}

float CCModelText::getHeight() const
{
    return primitive ? primitive->getHeight() : 0.0f;
}
