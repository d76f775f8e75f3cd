// Leaderboard entries as the game server reports them: a JSON array of player objects merged
// into one board, which must stay sorted (more wins first, then fewer losses) with one entry
// per player.
#include "frontend/LeaderboardBoard.h"

#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_t *root = json_loads(text.c_str(), 0, nullptr);
    if (json_is_array(root))
    {
        LeaderboardBoard board;
        for (size_t i = 0; i < json_array_size(root); ++i)
        {
            board.addEntry(json_array_get(root, i));
        }
        for (int i = 0; i < board.count(); ++i)
        {
            const LeaderboardEntry *entry = board.entry(i);
            if (entry->userID.isEmpty() || board.findEntry(entry->userID.buffer) != entry)
            {
                __builtin_trap();
            }
            if (i > 0)
            {
                const LeaderboardEntry *before = board.entry(i - 1);
                if (before->wins < entry->wins || (before->wins == entry->wins && before->losses > entry->losses))
                {
                    __builtin_trap();
                }
            }
        }
    }
    json_decref(root);
    return 0;
}
