// The font page "PressStartK": glyph image, glyph table and the font's licence.
#pragma once

#include <QString>

class AssetWriter;
class PixelFont;

namespace FontAssets
{
void generate(AssetWriter &out, const PixelFont &font, const QString &licenceFile);
}
