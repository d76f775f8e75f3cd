// Country flags "flag_<code>.png" for every two-letter code of the flag set, plus "uk" (the
// code the leaderboards use for the United Kingdom) as a copy of "gb".
#pragma once

#include <QString>

class AssetWriter;

namespace FlagAssets
{
void generate(AssetWriter &out, const QString &flagDir);
}
