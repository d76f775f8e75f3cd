#include "ui/PlayerIdentity.h"

#include <cstdint>

#include "engine/CCFileManager.h"
#include "engine/CCResourceType.h"
#include "engine/CCText.h"

namespace
{
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

namespace PlayerIdentity
{
void guestName(CCText &out, const char *userID)
{
    out.set("Guest ");
    CCText id(userID ? userID : "");
    id.removeAll(".");
    out.append(id);
}

void displayName(CCText &out, const char *name, const char *userID)
{
    if (name && *name)
    {
        cleanName(out, name);
        return;
    }
    CCText guest;
    guestName(guest, userID);
    cleanName(out, guest.buffer);
}

void cleanName(CCText &out, const char *name)
{
    out.set("");
    int characters = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name ? name : ""); *c; ++c)
    {
        // Continuation bytes belong to the character before them.
        const bool continuation = (*c & 0xC0) == 0x80;
        if (!continuation && characters++ == MaxNameCharacters)
        {
            // A cut name shows that it goes on.
            out.append("...");
            return;
        }
        out.appendChar(*c < 0x20 || *c == 0x7F ? ' ' : static_cast<char>(*c));
    }
}

bool isPlainCountryCode(const char *code)
{
    return code && isAsciiLetter(code[0]) && isAsciiLetter(code[1]) && code[2] == '\0';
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
    out.assign(path);
    return true;
}

int faceIndex(const char *userID)
{
    if (!userID || !*userID)
    {
        return -1;
    }
    // FNV-1a: fixed across builds and machines, unlike std::hash.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(userID); *c; ++c)
    {
        hash = (hash ^ *c) * 16777619u;
    }
    return static_cast<int>(hash % FaceCount);
}
} // namespace PlayerIdentity
