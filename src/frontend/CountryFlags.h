#pragma once

class CCTile3DButton;

// Country codes and names come from other players and servers; the code check and the flag
// path are PlayerIdentity's.

// The flag code for a country name (case, spaces, commas and hyphens ignored), or null for a
// name the table does not know.
const char *countryCodeForName(const char *name);

// Hides the tile, then shows the country's flag on it at the picture's own size when there is
// one. The tile stays hidden for anything else.
void setCountryFlag(CCTile3DButton *tile, const char *country);
