// One image that shows the generated content for review: every character from the arena
// camera's angle, an arena scene, the menus, the HUD pieces, the font and some flags.
#pragma once

#include <QString>

class AssetWriter;
class PixelFont;

namespace ContactSheet
{
void write(AssetWriter &out, const PixelFont &font, const QString &path);
}
