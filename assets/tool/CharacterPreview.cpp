/*
 * Draws a rig standing at the origin through a distant, narrow camera with a fixed framing.
 */
#include "CharacterPreview.h"

#include "Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace CharacterPreview
{

QImage render(const CharacterRig &rig, float heading, int width, int height, float tilt, float turn, float fill)
{
    PreviewCamera cam;
    cam.distance = 200.0f;
    cam.tiltDegrees = tilt;
    cam.turnDegrees = turn;
    const float aspect = float(width) / float(height);
    cam.target = Vec3(0, 11.0f, 0);
    const float extent = 34.0f / fill * 0.8f;
    // The angle that spans extent at the target's distance: fill 0.8 gives 34 units and about 9.7
    // degrees, and a larger fill narrows it.
    cam.fovDegrees = 2.0f * std::atan(extent * 0.5f / cam.distance) * 180.0f / 3.14159265f;
    Rasterizer r(width, height, 3);
    r.setCamera(cam.view(), cam.projection(aspect));
    for (const RigDrawable &d : rig.drawables(Vec3(), heading))
        r.draw(*d.model, *d.texture, d.world);
    return r.image();
}

} // namespace CharacterPreview
