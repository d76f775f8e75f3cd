// The letters and signs of U+00A0..U+017F (Latin-1 and Latin Extended-A) in the 8x8 style of the
// ASCII glyphs: accented letters are built from their ASCII letter and a mark drawn here, the
// other letters and signs are drawn here pixel by pixel.
#pragma once

#include <array>
#include <cstdint>

namespace LatinGlyphs
{

using Bitmap = std::array<uint8_t, 8>; // one byte per row, bit 7 = leftmost

static constexpr int kFirst = 0xA0;
static constexpr int kLast = 0x17F;

// Fills glyphs[kFirst..kLast] (and marks them present) from glyphs[32..126], which must be
// filled. The table has kLast + 1 entries.
void build(Bitmap *glyphs, bool *present);

} // namespace LatinGlyphs
