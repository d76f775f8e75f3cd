/*
 * Draws a tree of models against the current camera and owns what hangs from it. Rendering pushes
 * the camera's matrix, applies the model's own, draws the outline, the primitives and then the
 * child models, and pops again, so children inherit the transform. Colour is global render state:
 * a model without its own draws in whatever is current, such as its parent's. Added models and
 * primitives are deleted with the model.
 */
#include "rendering/CCModelBase.h"

#include "engine/CCColour.h"
#include "rendering/CCCameraBase.h"
#include "rendering/CCPrimitiveBase.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCTextureManager.h"

CCModelBase::~CCModelBase()
{
    releaseParts();
}

// Reached from both destruct and the destructor, so the colour pointers are nulled to keep a
// second pass from deleting them again.
void CCModelBase::releaseParts()
{
    delete colour;
    colour = nullptr;
    delete outlineColour;
    outlineColour = nullptr;
    for (int i = 0; i < models.count(); ++i)
    {
        models.get(i)->destruct();
    }
    models.deleteObjects();
    for (int i = 0; i < primitives.count(); ++i)
    {
        primitives.get(i)->destruct();
    }
    primitives.deleteObjects();
}

void CCModelBase::destruct()
{
    releaseParts();
    CCRenderable::destruct();
}

void CCModelBase::render(bool alpha)
{
    CCCameraBase *camera = gCurrentCamera;
    // Leaves before pushMatrix, so the push and pop stay paired. A hidden model hides its children
    // as well.
    if (!shouldRender || !camera)
    {
        return;
    }
    camera->pushMatrix();
    refreshModelMatrix();
    camera->multiply(modelMatrix);

    if (gRenderer)
    {
        gRenderer->setShader(shader, false, false);
    }

    if (outlineColour)
    {
        CCSetColour(*outlineColour);
        // The flag is kept for the matching disable below, so the alpha pass has its blend state
        // left untouched here.
        const bool blendOutline = !alpha && CCGetColour().alpha > 0.0f;
        if (blendOutline)
        {
            CCEnableBlend();
        }
        CCSetDefaultTexCoords();
        if (CCTextureManager *manager = CCEngineTextureManager())
        {
            manager->bindTexture(0);
        }
        for (int i = 0; i < primitives.count(); ++i)
        {
            primitives.get(i)->renderOutline();
        }
        if (blendOutline)
        {
            CCDisableBlend();
        }
    }

    if (colour)
    {
        CCSetColour(*colour);
    }
    // A fully transparent model skips its own primitives in the alpha pass, but its children are
    // still visited, since they may have colours of their own.
    if (!alpha || CCGetColour().alpha > 0.0f)
    {
        for (int i = 0; i < primitives.count(); ++i)
        {
            primitives.get(i)->render();
        }
    }

    for (int i = 0; i < models.count(); ++i)
    {
        models.get(i)->render(alpha);
        if (colour)
        {
            // The child may have changed the current colour, and the next one should start from
            // this model's.
            CCSetColour(*colour);
        }
    }
    camera->popMatrix();
}

void CCModelBase::setColour(const CCColour &newColour)
{
    if (!colour)
    {
        colour = new CCColour();
    }
    *colour = newColour;
}

void CCModelBase::addModel(CCModelBase *model, int index)
{
    // The model is owned from here on: releaseParts destructs and deletes whatever is still in the
    // list.
    models.add(model);
    if (index != -1)
    {
        models.move(model, index);
    }
}

void CCModelBase::removeModel(CCModelBase *model)
{
    models.remove(model);
}

void CCModelBase::addPrimitive(CCPrimitiveBase *primitive)
{
    primitives.add(primitive);
}

void CCModelBase::setColourAlpha(float alpha)
{
    // Without a colour this starts from CCColour's defaults, and from then on the model no longer
    // takes the current colour.
    CCColour updated = colour ? *colour : CCColour();
    updated.alpha = alpha;
    setColour(updated);
}

void CCModelBase::setOutlineColour(const CCColour &newColour)
{
    // Having an outline colour at all is what turns on the outline pass in render.
    if (!outlineColour)
    {
        outlineColour = new CCColour();
    }
    *outlineColour = newColour;
}
