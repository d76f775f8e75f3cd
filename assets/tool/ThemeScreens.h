// Per-theme menu images: the full-screen background, the help screen and the cropped
// character pictures of the versus splash.
#pragma once

class AssetWriter;
class PixelFont;

namespace ThemeScreens
{
// Needs the characters, the HUD images and the effects written first (it draws them).
void generate(AssetWriter &out, const PixelFont &font);
}
