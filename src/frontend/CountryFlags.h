#pragma once

class CCText;
class CCTile3DButton;

// Country codes and names come from other players and servers, so only two plain letters ever
// reach a resource path.

// Exactly two ASCII letters, either case.
bool isPlainCountryCode(const char *code);

// The flag code for a country name (case, spaces, commas and hyphens ignored), or null for a
// name the table does not know.
const char *countryCodeForName(const char *name);

// The packaged flag for a code: "Resources/common/flags/flag_" + lower-case code + ".png".
// False (out untouched) for anything but two letters or when there is no such flag.
bool countryFlagPath(CCText &out, const char *code);

// Hides the tile, then shows the country's flag on it at the picture's own size when there is
// one. The tile stays hidden for anything else.
void setCountryFlag(CCTile3DButton *tile, const char *country);
