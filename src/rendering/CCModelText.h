#pragma once

#include "engine/CCColour.h"
#include "engine/CCInterpolatorLinearColour.h"
#include "rendering/CCModelBase.h"

class CCLambdaCallback;
class CCPrimitiveText;
struct CCVector3;

// The model carrying one text primitive, drawn with the "alphacolour" shader, with an animated
// colour. Every tile label is one. The tile it labels is known only by its collision
// half-extents (the tile classes live in a layer above this one), which is all left-aligned
// text needs to start at the tile's left edge.
class CCModelText : public CCModelBase
{
public:
    CCPrimitiveText *primitive = nullptr;          // created by the first setText; owned via primitives
    const CCVector3 *tileBounds;                   // the labelled tile's half-extents, not owned; may be null
    CCInterpolatorLinearColour colourInterpolator; // animates colour at 2.0 per second

    explicit CCModelText(const CCVector3 *tileBounds = nullptr);

    // The first call creates the primitive (black, height 10, the first loaded font, 0.01 in
    // front of the tile); later calls change the string, and the height and font when given.
    void setText(const char *text, float height = -1.0f, const char *fontName = nullptr);
    using CCModelBase::setColour;
    void setColour(const CCColour &target, bool interpolate);
    // Takes ownership of onInterpolated, which runs once the alpha has arrived (only when
    // interpolating; otherwise it is deleted unrun).
    void setColourAlpha(float alpha, bool interpolate, CCLambdaCallback *onInterpolated = nullptr);
    void setCentred(bool centred);
    void setHeight(float height);
    // The owning tile steps the colour animation every frame.
    bool update(float delta);

    const char *getText() const;
    float getWidth() const;
    float getHeight() const;
};
