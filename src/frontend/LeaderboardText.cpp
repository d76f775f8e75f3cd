/*
 * Builds the strings a leaderboard row shows from the plain data of its entry. The writers replace
 * what their output text held, so one text can be reused for column after column. Names pass
 * through a fallback, a clean-up of control bytes and then the character cut.
 */
#include "frontend/LeaderboardText.h"

#include "engine/CCText.h"
#include "frontend/CountryFlags.h"
#include "frontend/LeaderboardEntry.h"

namespace LeaderboardText
{
void rank(CCText &out, int rank)
{
    out.clear();
    out.appendInt(rank);
    // The last two digits decide first: 111 gives 11 and keeps "th", while 121 gives 21 and goes
    // on to "st".
    const int lastTwo = rank % 100;
    const char *suffix = "th";
    // 11th, 12th and 13th in every hundred, not 11st.
    if (lastTwo < 11 || lastTwo > 13)
    {
        switch (rank % 10)
        {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    out.append(suffix);
}

void cutCharacters(CCText &text, int count)
{
    int characters = 0;
    for (int i = 0; i < text.length; ++i)
    {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(text.buffer[i]) & 0xC0) == 0x80)
        {
            continue;
        }
        // Tested only at a character's first byte, so the cut falls between characters: bytes C3
        // A9 61 with count 1 are cut at index 2.
        if (characters == count)
        {
            text.truncate(i);
            return;
        }
        ++characters;
    }
}

void name(CCText &out, const LeaderboardEntry &entry)
{
    if (!entry.name.isEmpty())
    {
        out.assign(entry.name);
    }
    else
    {
        out.set("Guest ");
        out.append(entry.userID);
        out.removeAll(".");
    }
    // Names from other players stay on their one line.
    for (int i = 0; i < out.length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(out.buffer[i]);
        if (c < 0x20 || c == 0x7F)
        {
            out.buffer[i] = ' ';
        }
    }
    cutCharacters(out, MaxNameCharacters);
}

void score(CCText &out, const LeaderboardEntry &entry)
{
    out.clear();
    out.appendInt(entry.wins);
    out.append("/");
    out.appendInt(entry.losses);
}

const char *flagCode(const LeaderboardEntry &entry)
{
    // A two-byte code settles the matter: if it is not plain, the country name is not tried.
    if (entry.countryCode.length == 2)
    {
        return isPlainCountryCode(entry.countryCode.buffer) ? entry.countryCode.buffer : nullptr;
    }
    if (entry.country.length > 1)
    {
        return countryCodeForName(entry.country.buffer);
    }
    return nullptr;
}
}
