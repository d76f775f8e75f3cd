/*
 * Glides the camera by keeping target vectors beside the live look-at and offset, which the
 * interpolators write through pointers. The vector setters move target and live value together,
 * while the size setters turn a width or height into a target offset z. interpolateCamera then
 * steps both interpolators, refreshes the visible size and rebuilds the eye, as long as the
 * updating flag is set.
 */
#include "rendering/CCCameraAppUI.h"

#include "rendering/CCMathTypes.h"

namespace
{
// Binds a curve to value as already arrived: a snap reports no movement afterwards.
void snapCurve(CCInterpolatorSin2Curve &curve, float *value)
{
    curve.current = value;
    curve.target = *value;
    curve.start = *value;
    curve.length = 0.0f;
    curve.amount = 1.0f;
}

template <typename T> void snap(CCInterpolatorV3<T> &interpolator, CCVector3 &value)
{
    snapCurve(interpolator.x, &value.x);
    snapCurve(interpolator.y, &value.y);
    snapCurve(interpolator.z, &value.z);
    interpolator.deleteCallbacks();
}

// Aims the interpolator at target from the present value unless it already goes there.
template <typename T> void retarget(CCInterpolatorV3<T> &interpolator, CCVector3 &value, const CCVector3 &target)
{
    if (interpolator.getTarget() != target)
    {
        interpolator.setup(&value, target, true);
        interpolator.deleteCallbacks();
    }
}
} // namespace

void CCCameraAppUI::setLookAt(const CCVector3 &lookAt)
{
    CCCameraBase::setLookAt(lookAt);
    targetLookAt = lookAt;
    // The interpolator keeps this address, so it must be the member; the parameter of the same
    // name may be gone after the call.
    snap(lookAtInterpolator, this->lookAt);
}

void CCCameraAppUI::setOffset(const CCVector3 &offset)
{
    CCCameraBase::setOffset(offset);
    targetOffset = offset;
    snap(offsetInterpolator, this->offset);
}

bool CCCameraAppUI::interpolateCamera(float delta, float speed)
{
    if (!updating)
    {
        return false;
    }
    // Cleared first and set again only when an interpolator reports movement, so a call that finds
    // none still returns true and the next returns false.
    updating = false;
    const float step = delta * speed;

    // The interpolators run their arrival callbacks themselves once no curve moves.
    retarget(offsetInterpolator, offset, targetOffset);
    if (offsetInterpolator.update(step))
    {
        refreshVisibleSize();
        updating = true;
    }

    retarget(lookAtInterpolator, lookAt, targetLookAt);
    if (lookAtInterpolator.update(step))
    {
        updating = true;
        moved = true;
    }

    refreshPosition();
    return true;
}

void CCCameraAppUI::setCameraWidth(float width, bool interpolate)
{
    cameraWidth = visibleWidth = width;
    targetOffset.z = width / widthPerUnit;
    // For example, with widthPerUnit 2 and heightPerUnit 1, a width of 20 gives z = 10 and a
    // height of 10.
    cameraHeight = visibleHeight = targetOffset.z * heightPerUnit;
    halfVisibleWidth = visibleWidth * 0.5f;
    halfVisibleHeight = visibleHeight * 0.5f;
    updating = true;
    if (!interpolate)
    {
        // Jumps on all three axes, so a glide still under way in x or y ends here too.
        setOffset(targetOffset);
    }
}

void CCCameraAppUI::setCameraHeight(float height, bool interpolate)
{
    cameraHeight = visibleHeight = height;
    targetOffset.z = height / heightPerUnit;
    cameraWidth = visibleWidth = targetOffset.z * widthPerUnit;
    halfVisibleWidth = visibleWidth * 0.5f;
    halfVisibleHeight = visibleHeight * 0.5f;
    updating = true;
    if (!interpolate)
    {
        setOffset(targetOffset);
    }
}

void CCCameraAppUI::refreshVisibleSize()
{
    // Follows the live distance during a glide; cameraWidth and cameraHeight keep the requested
    // size.
    visibleWidth = offset.z * widthPerUnit;
    visibleHeight = offset.z * heightPerUnit;
    halfVisibleWidth = visibleWidth * 0.5f;
    halfVisibleHeight = visibleHeight * 0.5f;
}
