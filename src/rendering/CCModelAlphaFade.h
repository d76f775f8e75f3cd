#pragma once

class CCInterpolatorLinearColour;
class CCLambdaCallback;
class CCModelBase;

// Sets the model's alpha at once, or has fader (which animates the model's colour) move it
// there. onInterpolated is owned from here on: run and deleted when the fade ends, deleted at
// once when there is no fade. A new target drops the callbacks of the old one; the same target
// again keeps them and adds this one.
void fadeModelAlpha(CCModelBase &model, CCInterpolatorLinearColour &fader, float alpha, bool interpolate,
                    CCLambdaCallback *onInterpolated);
