#pragma once

#include "engine/CCTypedList.h"
#include "rendering/CCRenderable.h"

struct CCColour;
class CCPrimitiveBase;

// A small tree: a transform, an optional colour and outline colour, a shader, primitives and
// child models. Objects own one model each.
class CCModelBase : public CCRenderable
{
public:
    CCTypedList<CCModelBase> models;         // owned
    CCTypedList<CCPrimitiveBase> primitives; // owned
    CCColour *colour = nullptr;              // owned; unset means the enclosing model's colour stays
    CCColour *outlineColour = nullptr;       // owned
    const char *shader = "basic";            // a constant string

    CCModelBase() = default;
    ~CCModelBase() override;

    // Frees the colours and scale; destructs and deletes every child model and primitive.
    void destruct() override;
    // The opaque part (alpha false) always draws; the transparent part draws the primitives
    // only while the current colour's alpha is above 0. Children draw in both.
    virtual void render(bool alpha);
    virtual void setColour(const CCColour &colour);

    // Appends; an index other than -1 then moves the model there.
    void addModel(CCModelBase *model, int index = -1);
    // Removes the first equal entry, keeping the order; the model is not deleted.
    void removeModel(CCModelBase *model);
    void addPrimitive(CCPrimitiveBase *primitive);
    // Creates the colour as opaque white when missing.
    void setColourAlpha(float alpha);
    void setOutlineColour(const CCColour &colour);

private:
    void releaseParts();
};
