// Effects: impact burst, ground rings (tinted by the game), muzzle flash and bullet models
// (in world units, the game does not scale them) and the bullet's ground glow.
#pragma once

class AssetWriter;

namespace FxAssets
{
void generate(AssetWriter &out);
}
