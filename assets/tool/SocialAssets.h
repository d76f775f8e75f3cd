// Social images: the eight placeholder faces of profile tiles and the three sign-in icons.
#pragma once

class AssetWriter;
class PixelFont;

namespace SocialAssets
{
void generate(AssetWriter &out, const PixelFont &font);
}
