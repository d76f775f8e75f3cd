// The dedaduz theme's fighters: burger and double burger (one texture), fries (also used by
// "doublefries"), and the bazooka both carry beside them.
#pragma once

class AssetWriter;

namespace DedaduzModels
{
void generate(AssetWriter &out);
}
