// The tanks theme's tank: hull with tracks, and a turret with a hidden ring underneath so that
// it sits on the deck when the game lifts it by half its height.
#pragma once

class AssetWriter;

namespace TankModels
{
void generate(AssetWriter &out);
}
