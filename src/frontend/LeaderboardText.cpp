/*
 * Builds the texts of a leaderboard row and picks its flag code. The text functions write into the
 * caller's out, while flagCode returns a pointer the caller must not free: into the entry or into
 * the country table.
 */
#include "frontend/LeaderboardText.h"

#include "engine/CCText.h"
#include "frontend/CountryFlags.h"
#include "frontend/LeaderboardEntry.h"
#include "ui/PlayerIdentity.h"

namespace LeaderboardText
{
void rank(CCText &out, int rank)
{
    out.clear();
    out.appendInt(rank);
    // 112 leaves 12 and stays "112th"; 121 leaves 21, so its last digit makes it "121st".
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

void name(CCText &out, const LeaderboardEntry &entry)
{
    PlayerIdentity::displayName(out, entry.name.buffer, entry.userID.buffer);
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
    // A two-character code decides alone: if it is refused, the country name is not tried.
    if (entry.countryCode.length == 2)
    {
        return PlayerIdentity::isPlainCountryCode(entry.countryCode.buffer) ? entry.countryCode.buffer : nullptr;
    }
    if (entry.country.length > 1)
    {
        return countryCodeForName(entry.country.buffer);
    }
    return nullptr;
}
}
