#pragma once

class CCText;
struct LeaderboardEntry;

// The texts of a leaderboard row.
namespace LeaderboardText
{
// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "111th".
void rank(CCText &out, int rank);
// The player's name as every screen shows it (PlayerIdentity::displayName).
void name(CCText &out, const LeaderboardEntry &entry);
// wins + "/" + losses.
void score(CCText &out, const LeaderboardEntry &entry);
// The flag code to show: the entry's own code, or one found from its country name; null when
// neither gives two plain letters.
const char *flagCode(const LeaderboardEntry &entry);
}
