// Renders a laid-out character with the preview renderer, framed to fill the image.
#pragma once

#include "CharacterRig.h"
#include "PreviewCamera.h"

#include <QImage>

namespace CharacterPreview
{

// The character seen from the camera's angle (tilt and turn) on a transparent background. The
// framing is the same for every character (about 34 world units high at fill 0.8), so pictures
// keep the characters' sizes relative to each other.
QImage render(const CharacterRig &rig, float headingDegrees, int width, int height, float tiltDegrees = -30.0f,
              float turnDegrees = 0.0f, float fill = 0.8f);

} // namespace CharacterPreview
