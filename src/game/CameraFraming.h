#pragma once

#include "engine/CCVector3.h"

// Frames points for an orbiting arena camera: one that looks down at a look-at point on the
// ground from a distance, tilted by tilt degrees (negative looks down) and turned by yaw about
// the vertical, with a vertical field of view of fov degrees and the viewport's aspect.
struct CameraFraming
{
    // A rectangle of the viewport in fractions: x from the left, y from the top.
    struct Area
    {
        float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    };

    float tilt = -30.0f;
    float yaw = 0.0f;
    float fov = 60.0f;
    float aspect = 1.0f;

    // Where point shows (fractions as in Area) when the camera looks at lookAt from distance;
    // false when it is behind the eye.
    bool project(const CCVector3 &lookAt, float distance, const CCVector3 &point, float &x, float &y) const;
    bool inside(const CCVector3 &lookAt, float distance, const CCVector3 *points, int count, const Area &area) const;
    // The look-at point (on the ground, within +-bound on both axes) and the least distance in
    // [minDistance, maxDistance] that show every point inside area, centred in it. With no such
    // distance the look-at is the best one for maxDistance.
    void frame(const CCVector3 *points, int count, const Area &area, float bound, float minDistance, float maxDistance,
               CCVector3 &lookAt, float &distance) const;

    // How far ahead of the look-at (along the ground, away from the eye) the middle of the
    // view's row at fraction row from the top meets the ground; negative behind the look-at, and
    // a very large number for a row that looks above the horizon.
    float groundAhead(float distance, float row) const;
    // The look-at nearest to lookAt from which the middle of the view, from the row at fraction
    // topRow down to the bottom edge, looks at the floor (within +-floorHalf on both axes). The
    // column's far end never has to reach further than the floor's edge from its centre, so the
    // view shows no more beyond the floor than from there. lookAt itself stays within the middle
    // half of the view across.
    CCVector3 holdOverFloor(const CCVector3 &lookAt, float distance, float floorHalf, float topRow) const;

private:
    // The look-at that centres the points in area at this distance.
    CCVector3 centre(const CCVector3 *points, int count, const Area &area, float bound, float distance) const;
};
