/*
 * Turns country names into flag codes through a fixed table and shows flags on tiles. The two
 * functions are independent: setCountryFlag takes its path from PlayerIdentity and does not
 * consult the table.
 */
#include "frontend/CountryFlags.h"

#include <cstring>

#include "engine/CCText.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"

namespace
{
struct Country
{
    const char *name; // lower case, without spaces, commas and hyphens
    const char *code;
};

// The names the server reports for players whose code is unknown.
const Country countries[] = {
    {"unitedkingdom", "uk"},   {"unitedstates", "us"}, {"algeria", "dz"},  {"sweden", "se"},    {"canada", "ca"},
    {"southafrica", "za"},     {"china", "cn"},        {"thailand", "th"}, {"indonesia", "id"}, {"colombia", "co"},
    {"korearepublicof", "kr"}, {"malaysia", "my"},     {"israel", "il"},
};
}

const char *countryCodeForName(const char *name)
{
    if (!name)
    {
        return nullptr;
    }
    // The copy is reduced to the spelling of the table's keys, since the comparison is exact:
    // "Korea, Republic of" becomes "korearepublicof" and gives "kr".
    CCText key(name);
    key.toLower();
    key.removeAll(" ");
    key.removeAll(",");
    key.removeAll("-");
    for (const Country &country : countries)
    {
        if (key == country.name)
        {
            return country.code;
        }
    }
    return nullptr;
}

void setCountryFlag(CCTile3DButton *tile, const char *country)
{
    if (!tile)
    {
        return;
    }
    // Hidden first, so a reused tile does not keep an earlier flag when there is no path.
    tile->shouldRender = false;
    CCText path;
    if (PlayerIdentity::countryFlagPath(path, country))
    {
        tile->setupTextured(path.buffer, true);
        tile->shouldRender = true;
    }
}
