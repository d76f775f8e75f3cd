// The page's poll answer: a JSON array of updates whose values the game reads through
// ServerJSON. Every value of every object is read as text, number and integer, as the
// connection and the game flow do; a number that is not a finite float is a fault. Each game
// update's data first passes the connection's limits, after which it holds no more than the game
// shows.
#include "engine/CCText.h"
#include "multiplayer/ServerJSON.h"
#include "multiplayer/ServerUpdateLimits.h"

#include <jansson.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace
{
void readEveryKey(const json_t *value, int depth)
{
    if (depth > 8)
    {
        return;
    }
    if (json_is_array(value))
    {
        for (size_t i = 0; i < json_array_size(value); ++i)
        {
            readEveryKey(json_array_get(value, i), depth + 1);
        }
        return;
    }
    if (!json_is_object(value))
    {
        return;
    }
    const char *key = nullptr;
    json_t *member = nullptr;
    json_object_foreach(const_cast<json_t *>(value), key, member)
    {
        CCText text;
        ServerJSON::keyAsText(value, key, text);
        if (!std::isfinite(ServerJSON::keyAsNumber(value, key)))
        {
            __builtin_trap();
        }
        ServerJSON::keyAsInteger(value, key);
        readEveryKey(member, depth + 1);
    }
}
size_t feedLines(const json_t *data)
{
    const json_t *feed = json_object_get(data, "feed");
    size_t lines = 0;
    for (size_t i = 0; i < json_array_size(feed); ++i)
    {
        const json_t *line = json_array_get(feed, i);
        lines += json_is_array(line) && json_array_size(line) == 2 ? 1 : 0;
    }
    return lines;
}

// What passed the limits: within them, and never more distinct players in a match than it has.
void checkBounded(json_t *data, ServerUpdateLimits &limits, std::set<std::string> &matchPlayers)
{
    if (!limits.bound(data) || !json_is_object(data))
    {
        return;
    }
    if (json_array_size(json_object_get(data, "players")) > ServerUpdateLimits::maxPlayersPerMatch ||
        json_array_size(json_object_get(data, "leaderboards")) > ServerUpdateLimits::maxBoardEntries ||
        feedLines(data) > ServerUpdateLimits::maxFeedLines)
    {
        __builtin_trap();
    }
    if (json_object_get(data, "broadcast") || json_object_get(data, "status"))
    {
        return;
    }
    if (json_object_get(data, "loadGame"))
    {
        matchPlayers.clear();
        return;
    }
    CCText player;
    if (json_object_get(data, "addPlayer"))
    {
        player.set("");
        ServerJSON::keyAsText(data, "addPlayer", player);
        matchPlayers.insert(std::string(player.buffer ? player.buffer : "", size_t(player.length)));
        if (matchPlayers.size() > ServerUpdateLimits::maxPlayersPerMatch)
        {
            __builtin_trap();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The limits print a warning line for every cut, which here is most inputs.
    (void)std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bridge hands the answer over as a zero-terminated text.
    const std::string text(reinterpret_cast<const char *>(data), size);
    ServerUpdateLimits limits;
    if (!limits.acceptAnswer(std::strlen(text.c_str())))
    {
        return 0;
    }
    json_t *root = json_loads(text.c_str(), 0, nullptr);
    if (json_is_array(root))
    {
        std::set<std::string> matchPlayers;
        CCText id;
        for (size_t i = 0; i < json_array_size(root); ++i)
        {
            const json_t *update = json_array_get(root, i);
            id.set("");
            ServerJSON::keyAsText(update, "id", id);
            if (id == "DedaduzGameUpdate" || id == "BSGameUpdate")
            {
                checkBounded(json_object_get(update, "data"), limits, matchPlayers);
            }
            readEveryKey(update, 0);
        }
    }
    json_decref(root);
    return 0;
}
