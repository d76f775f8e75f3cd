/*
 * Merges server reports into one sorted board. The entries vector owns the players and byID points
 * at the same objects, so both must change together; sorting moves only the owning pointers, which
 * leaves the addresses in byID valid. Single entries and whole replies both go through merge, and
 * each public call sorts after merging.
 */
#include "frontend/LeaderboardBoard.h"

#include <algorithm>
#include <unordered_set>

LeaderboardEntry *LeaderboardBoard::addEntry(const json_t *json)
{
    LeaderboardEntry *entry = merge(json, false);
    if (entry)
    {
        sort();
    }
    return entry;
}

LeaderboardBoard::Removed LeaderboardBoard::addReply(const json_t *reply, bool replace)
{
    Removed removed;
    if (!json_is_array(reply))
    {
        // Anything but an array changes nothing, and replied stays as it was; an empty array with
        // replace, however, removes every player.
        return removed;
    }
    std::unordered_set<const LeaderboardEntry *> named;
    named.reserve(json_array_size(reply));
    for (size_t i = 0; i < json_array_size(reply); ++i)
    {
        if (const LeaderboardEntry *entry = merge(json_array_get(reply, i), replied))
        {
            named.insert(entry);
        }
    }
    // Set only after the loop, so that the whole first reply is merged without marking its
    // newcomers.
    replied = true;
    if (replace)
    {
        // Players the reply named move to the front, leaving those to remove as one run at the
        // end.
        const auto kept = std::stable_partition(entries.begin(), entries.end(),
                                                [&named](const auto &entry) { return named.count(entry.get()) > 0; });
        for (auto it = kept; it != entries.end(); ++it)
        {
            // The index entry goes first, because its key is read through the pointer that the
            // next line moves away.
            byID.erase((*it)->userID.buffer);
            removed.push_back(std::move(*it));
        }
        entries.erase(kept, entries.end());
    }
    sort();
    return removed;
}

LeaderboardEntry *LeaderboardBoard::merge(const json_t *json, bool markNew)
{
    CCText userID;
    if (!LeaderboardEntry::readText(json, "userID", userID) || userID.isEmpty())
    {
        return nullptr;
    }
    const int wins = LeaderboardEntry::readCount(json, "wins");
    const int losses = LeaderboardEntry::readCount(json, "losses");

    const std::string key(userID.buffer, static_cast<size_t>(userID.length));
    const auto known = byID.find(key);
    LeaderboardEntry *entry = known == byID.end() ? nullptr : known->second;
    if (entry)
    {
        // Compared before the stored counts are overwritten below. Going from 3 wins and 2 losses
        // to 4 and 3 sets only wonSince; an unchanged report clears both marks.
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
        // The raw pointer is taken before ownership moves into the vector; the object itself stays
        // where it is.
        entry = created.get();
        entry->userID.assign(userID);
        LeaderboardEntry::readText(json, "deviceType", entry->deviceType);
        entry->wonSince = markNew && wins > 0;
        entry->lostSince = markNew && !entry->wonSince && losses > 0;
        entries.push_back(std::move(created));
        byID.emplace(key, entry);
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
    return entry;
}

LeaderboardEntry *LeaderboardBoard::findEntry(const char *userID) const
{
    if (!userID)
    {
        return nullptr;
    }
    const auto found = byID.find(userID);
    return found == byID.end() ? nullptr : found->second;
}

void LeaderboardBoard::sort()
{
    // Stable, so players equal in both counts keep the order the server reported them in.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        // 5 wins and 2 losses come before 5 and 3, and both before 4 and 0.
        if (a->wins != b->wins)
        {
            return a->wins > b->wins;
        }
        return a->losses < b->losses;
    });
}
