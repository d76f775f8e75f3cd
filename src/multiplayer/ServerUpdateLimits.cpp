/*
 * Limits incoming server data in two stages: a raw poll answer is judged by its byte length, then
 * each update object is trimmed in place or refused whole. Refusal depends on the set of player
 * ids collected since the last "loadGame", so updates must pass through one instance in arrival
 * order. Oversized lists are replaced by shorter copies.
 */
#include "multiplayer/ServerUpdateLimits.h"

#include "engine/CCText.h"
#include "multiplayer/ServerJSON.h"

#include <cstdio>

namespace
{
void warn(const char *what, size_t dropped, size_t kept)
{
    std::printf("ServerUpdateLimits: WARNING! %zu %s dropped, %zu kept.\n", dropped, what, kept);
    std::fflush(stdout);
}

bool isFeedLine(const json_t *line)
{
    return json_is_array(line) && json_array_size(line) == 2;
}
} // namespace

bool ServerUpdateLimits::acceptAnswer(size_t length) const
{
    if (length <= maxAnswerBytes)
    {
        return true;
    }
    (void)length; // measured only as far as the limit
    std::printf("ServerUpdateLimits: WARNING! A poll answer over %zu bytes was dropped.\n", maxAnswerBytes);
    std::fflush(stdout);
    return false;
}

void ServerUpdateLimits::keepFirst(json_t *update, const char *key, size_t max, const char *what)
{
    json_t *array = json_object_get(update, key);
    // Jansson gives size 0 for a missing key or a value that isn't an array, so such updates leave
    // here untouched.
    const size_t size = json_array_size(array);
    if (size <= max)
    {
        return;
    }
    json_t *kept = json_array();
    for (size_t i = 0; i < max; ++i)
    {
        // Appending takes a new reference, so the kept elements outlive the old array, which the
        // update releases when the key is replaced.
        json_array_append(kept, json_array_get(array, i));
    }
    json_object_set_new(update, key, kept);
    warn(what, size - max, max);
}

void ServerUpdateLimits::keepLastFeedLines(json_t *update)
{
    json_t *lines = json_object_get(update, "feed");
    const size_t size = json_array_size(lines);
    if (size <= maxFeedLines)
    {
        return;
    }
    // The background keeps its last 20 lines: only the last 20 that it would show can matter.
    size_t first = size;
    size_t shown = 0;
    while (first > 0 && shown < maxFeedLines)
    {
        --first;
        // Entries that aren't pairs don't count but stay in the range: with 30 entries, two
        // non-pairs among the last 22, the walk stops at index 8 and keeps 22.
        shown += isFeedLine(json_array_get(lines, first)) ? 1 : 0;
    }
    json_t *kept = json_array();
    for (size_t i = first; i < size; ++i)
    {
        json_array_append(kept, json_array_get(lines, i));
    }
    json_object_set_new(update, "feed", kept);
    // The update now owns kept, which is still valid to read here.
    warn("feed entries", size - json_array_size(kept), json_array_size(kept));
}

bool ServerUpdateLimits::bound(json_t *update)
{
    if (!json_is_object(update))
    {
        return true;
    }
    // The three keys the dispatcher takes before "addPlayer": with any of them present the
    // update adds no player.
    const bool before = json_object_get(update, "broadcast") || json_object_get(update, "status");
    if (!before && json_object_get(update, "loadGame"))
    {
        matchPlayers.clear();
        warnedPlayers = false;
    }
    else if (!before && json_object_get(update, "addPlayer"))
    {
        CCText id("");
        ServerJSON::keyAsText(update, "addPlayer", id);
        const std::string key(id.cString(), size_t(id.length));
        // A repeated id passes even when the set is full. A refused id is never stored, so it is
        // refused again until "loadGame" clears the set.
        if (matchPlayers.count(key) == 0)
        {
            if (matchPlayers.size() >= maxPlayersPerMatch)
            {
                if (!warnedPlayers)
                {
                    std::printf("ServerUpdateLimits: WARNING! A match with more than %zu players: the rest are "
                                "dropped.\n",
                                maxPlayersPerMatch);
                    std::fflush(stdout);
                    warnedPlayers = true;
                }
                return false;
            }
            matchPlayers.insert(key);
        }
    }
    keepFirst(update, "players", maxPlayersPerMatch, "listed match players");
    keepFirst(update, "leaderboards", maxBoardEntries, "leaderboard entries");
    keepLastFeedLines(update);
    return true;
}
