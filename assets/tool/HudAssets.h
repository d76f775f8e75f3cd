// In-game HUD images: health icon, bar and its fill, fire icon, one fire-charge segment and
// the fight / win / lose banners.
#pragma once

class AssetWriter;
class PixelFont;

namespace HudAssets
{
void generate(AssetWriter &out, const PixelFont &font);
}
