/*
 * Turns country codes and names into flag pictures. A name goes through countryCodeForName first,
 * since setCountryFlag accepts codes only; the code is then checked, lower-cased and looked up
 * among the packaged files before a tile shows it.
 */
#include "frontend/CountryFlags.h"

#include <cstring>

#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "ui/CCTile3DButton.h"

namespace
{
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct Country
{
    const char *name; // lower case, without spaces, commas and hyphens
    const char *code;
};

// The names the server reports for players whose code is unknown.
const Country countries[] = {
    {"unitedkingdom", "uk"}, {"unitedstates", "us"}, {"algeria", "dz"},  {"sweden", "se"},
    {"canada", "ca"},        {"southafrica", "za"},  {"china", "cn"},    {"thailand", "th"},
    {"indonesia", "id"},     {"colombia", "co"},     {"korearepublicof", "kr"},
    {"malaysia", "my"},      {"israel", "il"},
};
}

bool isPlainCountryCode(const char *code)
{
    // The order keeps the reads in bounds: for "u" the test of code[1] meets the terminating zero
    // and stops before code[2].
    return code && isAsciiLetter(code[0]) && isAsciiLetter(code[1]) && code[2] == '\0';
}

const char *countryCodeForName(const char *name)
{
    if (!name)
    {
        return nullptr;
    }
    // Brings the name into the table's form: "Korea, Republic of" becomes "korearepublicof" and
    // yields "kr".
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

bool countryFlagPath(CCText &out, const char *code)
{
    if (!isPlainCountryCode(code))
    {
        return false;
    }
    CCText lower(code);
    lower.toLower();
    CCText path("Resources/common/flags/flag_");
    path.append(lower);
    path.append(".png");
    if (!CCFileManager::doesFileExist(path.buffer, ResourcePackage))
    {
        return false;
    }
    // Written only after the file was found, which keeps out unchanged on failure.
    out.assign(path);
    return true;
}

void setCountryFlag(CCTile3DButton *tile, const char *country)
{
    if (!tile)
    {
        return;
    }
    // Hidden first so that a reused tile cannot go on showing the previous country's flag.
    tile->shouldRender = false;
    CCText path;
    if (countryFlagPath(path, country))
    {
        tile->setupTextured(path.buffer, true);
        tile->shouldRender = true;
    }
}
