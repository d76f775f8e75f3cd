// Level content: the three themes' floors, the drifting particle layer, the practice match's
// barbed-wire barricade and the health pack.
#pragma once

class AssetWriter;

namespace LevelAssets
{
void generate(AssetWriter &out);
}
