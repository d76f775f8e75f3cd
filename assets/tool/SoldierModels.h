// The tanks theme's foot soldiers: one body shared by "soldier" and "miniche" (painted twice
// over one UV layout), their heads, the rifle and the bazooka.
#pragma once

class AssetWriter;

namespace SoldierModels
{
void generate(AssetWriter &out);
}
