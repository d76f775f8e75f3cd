/*
 * Turns an orbit around a target into view and projection matrices.
 */
#include "PreviewCamera.h"

Vec3 PreviewCamera::eye() const
{
    // Tilt comes before turn, so turning keeps the eye's height.
    const Vec3 offset = Mat3::rotY(turnDegrees) * (Mat3::rotX(tiltDegrees) * Vec3(0, 0, distance));
    return target + offset;
}

Mat4 PreviewCamera::view() const
{
    return Mat4::lookAt(eye(), target, Vec3(0, 1, 0));
}

Mat4 PreviewCamera::projection(float aspect) const
{
    return Mat4::perspective(fovDegrees, aspect, 1.0f, 3000.0f);
}
