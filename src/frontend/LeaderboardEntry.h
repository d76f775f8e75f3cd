#pragma once

#include <jansson.h>

#include "engine/CCText.h"

class CCTile3DButton;
class TileProfile;

// The six tiles of one shown leaderboard row. The scene owns them (they are its objects);
// the row only points at them while the row is on screen.
struct LeaderboardRow
{
    CCTile3DButton *rank = nullptr;
    CCTile3DButton *flag = nullptr;
    TileProfile *photo = nullptr;
    CCTile3DButton *name = nullptr;
    CCTile3DButton *platform = nullptr;
    CCTile3DButton *score = nullptr;

    bool exists() const { return rank != nullptr; }
};

// One player on one board, as the game server reports it. Every text here comes from other
// players: it is shown as text, never used as a path without a check.
struct LeaderboardEntry
{
    CCText userID; // the key
    CCText countryCode;
    CCText country; // a country name, used when the code is missing
    CCText facebookID;
    CCText name;
    CCText deviceType; // platform name for the icon
    int wins = -1;
    int losses = -1;
    bool wonSince = false;  // the last update raised wins
    bool lostSince = false; // the last update raised losses but not wins
    LeaderboardRow row;

    // A key's value as text: strings as they are, integers in decimal, reals with "%f", true
    // and false by name. False (text untouched) when the key is missing or of another type.
    static bool readText(const json_t *object, const char *key, CCText &out);
    // An integer, or a string holding a decimal integer; -1 for anything else.
    static int readCount(const json_t *object, const char *key);
};
