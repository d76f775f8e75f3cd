#pragma once

#include "engine/CCInterpolatorCurves.h"
#include "engine/CCInterpolatorV3.h"
#include "rendering/CCCameraBase.h"

// The camera of every scene: glides towards a target look-at point and offset, and sizes its
// view by a width (or height) in world units.
class CCCameraAppUI : public CCCameraBase
{
public:
    CCInterpolatorV3<CCInterpolatorX3Curve> lookAtInterpolator;
    CCInterpolatorV3<CCInterpolatorSin2Curve> offsetInterpolator;
    CCVector3 targetOffset;
    CCVector3 targetLookAt;
    float cameraWidth = 0.0f, cameraHeight = 0.0f; // requested view size, world units
    float visibleWidth = 0.0f, visibleHeight = 0.0f;
    float halfVisibleWidth = 0.0f, halfVisibleHeight = 0.0f;

    CCCameraAppUI() = default;

    // Both also snap the interpolation there: arrival callbacks are dropped.
    void setLookAt(const CCVector3 &lookAt) override;
    void setOffset(const CCVector3 &offset) override;
    // Steps both interpolations by delta x speed; false when nothing was pending.
    virtual bool interpolateCamera(float delta, float speed);

    // The distance at which width units fill the view becomes the target offset's z.
    void setCameraWidth(float width, bool interpolate);
    void setCameraHeight(float height, bool interpolate);
    void refreshVisibleSize();
    float distanceForWidth(float width) const { return width / widthPerUnit; }
    float widthAtDistance(float distance) const { return distance * widthPerUnit; }
    float heightAtDistance(float distance) const { return distance * heightPerUnit; }
};
