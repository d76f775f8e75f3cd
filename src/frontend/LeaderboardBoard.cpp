#include "frontend/LeaderboardBoard.h"

#include <algorithm>
#include <cstring>

LeaderboardEntry *LeaderboardBoard::addEntry(const json_t *json)
{
    CCText userID;
    if (!LeaderboardEntry::readText(json, "userID", userID) || userID.isEmpty())
    {
        return nullptr;
    }
    const int wins = LeaderboardEntry::readCount(json, "wins");
    const int losses = LeaderboardEntry::readCount(json, "losses");

    LeaderboardEntry *entry = findEntry(userID.buffer);
    if (entry)
    {
        entry->wonSince = wins > entry->wins;
        entry->lostSince = !entry->wonSince && losses > entry->losses;
    }
    else if (entries.size() >= maxEntries)
    {
        return nullptr;
    }
    else
    {
        auto created = std::make_unique<LeaderboardEntry>();
        entry = created.get();
        entry->userID.assign(userID);
        LeaderboardEntry::readText(json, "deviceType", entry->deviceType);
        entries.push_back(std::move(created));
    }

    // A key missing from this report keeps what an earlier one said.
    LeaderboardEntry::readText(json, "countryCode", entry->countryCode);
    LeaderboardEntry::readText(json, "country", entry->country);
    const json_t *facebook = json_object_get(json, "facebook");
    if (json_is_object(facebook))
    {
        LeaderboardEntry::readText(facebook, "facebookID", entry->facebookID);
        LeaderboardEntry::readText(facebook, "name", entry->name);
    }
    entry->wins = wins;
    entry->losses = losses;
    sort();
    return entry;
}

LeaderboardEntry *LeaderboardBoard::findEntry(const char *userID) const
{
    if (!userID)
    {
        return nullptr;
    }
    for (const auto &entry : entries)
    {
        if (std::strcmp(entry->userID.buffer, userID) == 0)
        {
            return entry.get();
        }
    }
    return nullptr;
}

void LeaderboardBoard::sort()
{
    // Stable, so players equal in both counts keep the order the server reported them in.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        if (a->wins != b->wins)
        {
            return a->wins > b->wins;
        }
        return a->losses < b->losses;
    });
}
