/*
 * Turns a player's name, id or country code into what the interface shows. displayName picks the
 * source text and hands it to cleanName, which lets leadingCharacters find the cut;
 * countryFlagPath builds a path only once isPlainCountryCode has agreed. The functions share no
 * state, and a null input counts as empty or is refused.
 */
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
    // A separate text is needed because cleanName clears out before it reads the name.
    CCText guest;
    guestName(guest, userID);
    cleanName(out, guest.buffer);
}

void cleanName(CCText &out, const char *name)
{
    out.set("");
    const char *text = name ? name : "";
    int counted = 0;
    const int bytes = leadingCharacters(text, MaxNameCharacters, counted);
    for (int i = 0; i < bytes; ++i)
    {
        // Unsigned, or UTF-8 bytes from 0x80 up could compare as negative and become spaces.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out.appendChar(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
    }
    if (text[bytes] != '\0')
    {
        // A cut name shows that it goes on.
        out.append("...");
    }
}

int leadingCharacters(const char *text, int characters, int &counted)
{
    counted = 0;
    int bytes = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text ? text : ""); *c; ++c, ++bytes)
    {
        const bool continuation = (*c & 0xC0) == 0x80;
        if (!continuation)
        {
            // Stops at the start of the next character, not at the limit itself, so the last
            // counted one keeps its continuation bytes: "éa" with a limit of 1 gives 2 bytes.
            if (counted == characters)
            {
                break;
            }
            ++counted;
        }
    }
    return bytes;
}

bool isPlainCountryCode(const char *code)
{
    // The order matters: a shorter code fails at its terminator before a later index is read.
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
