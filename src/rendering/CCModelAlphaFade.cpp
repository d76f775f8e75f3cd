/*
 * Sets or animates a model's alpha, keeping the fader and its callbacks in step.
 */
#include "rendering/CCModelAlphaFade.h"

#include "engine/CCInterpolatorLinearColour.h"
#include "engine/CCLambdaCallback.h"
#include "rendering/CCModelBase.h"

void fadeModelAlpha(CCModelBase &model, CCInterpolatorLinearColour &fader, float alpha, bool interpolate,
                    CCLambdaCallback *onInterpolated)
{
    if (!interpolate)
    {
        // Must come first: it creates a missing colour, which the next line dereferences.
        model.setColourAlpha(alpha);
        fader.setup(model.colour, *model.colour);
        fader.deleteCallbacks();
        delete onInterpolated;
        return;
    }
    if (alpha != fader.target.alpha)
    {
        fader.setTargetAlpha(alpha);
        fader.deleteCallbacks();
    }
    // Added after any clearing, so the new callback survives.
    fader.addCallback(onInterpolated);
}
