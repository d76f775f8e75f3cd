#pragma once

#include <QString>

// Writes a small font page pair, directory + name + ".png" / ".data": printable ASCII in a 16 x
// 16 grid of cells, white glyphs on a transparent page, every glyph one font unit wide and high.
bool writeTestFontPage(const QString &directory, const QString &name);
