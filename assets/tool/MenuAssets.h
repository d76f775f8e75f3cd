// Menu images shared by all themes: the play screen's buttons and side panel, the character
// arrow, the versus splash pieces, the leaderboard tabs, back / info buttons and the platform
// icons of the leaderboard rows.
#pragma once

class AssetWriter;
class PixelFont;

namespace MenuAssets
{
void generate(AssetWriter &out, const PixelFont &font);
}
