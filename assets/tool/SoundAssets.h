// The game's sounds, synthesised: the effects in common/sounds/ (a shot per weapon family,
// hit, impact, health pack, knock-out, versus, "FIGHT!", win, lose, menu tap) and, per theme,
// a menu and a match music loop in <theme>/sounds/. All Ogg Vorbis, mono, 22050 Hz.
#pragma once

class AssetWriter;

namespace SoundAssets
{
void generate(AssetWriter &out);
}
