// The cost of one leaderboard reply of many entries: parsed JSON merged into a board in one
// pass (LeaderboardBoard::addReply), against the former merge of one entry at a time with a
// linear search and a full sort each, on the same reply. A reply should cost less than one
// frame (20 ms at the engine's 50 frames a second).
#include <benchmark/benchmark.h>

#include <jansson.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/LeaderboardBoard.h"

namespace
{
// A reply as the server writes it: ids, counts, device, country and for some a profile.
json_t *makeReply(int entries, int winsOffset)
{
    json_t *reply = json_array();
    for (int i = 0; i < entries; ++i)
    {
        json_t *entry = json_object();
        json_object_set_new(entry, "userID", json_string(std::to_string(4000000 + i * 7).c_str()));
        json_object_set_new(entry, "wins", json_integer((i * 7919 + winsOffset) % 500));
        json_object_set_new(entry, "losses", json_integer((i * 104729) % 300));
        json_object_set_new(entry, "deviceType", json_string("Windows"));
        json_object_set_new(entry, "countryCode", json_string("uk"));
        json_object_set_new(entry, "country", json_string("United Kingdom"));
        if (i % 3 == 0)
        {
            json_t *facebook = json_object();
            json_object_set_new(facebook, "facebookID", json_string(std::to_string(100000000000000LL + i).c_str()));
            json_object_set_new(facebook, "name", json_string("Zoë Ångström"));
            json_object_set_new(entry, "facebook", facebook);
        }
        json_array_append_new(reply, entry);
    }
    return reply;
}

struct Reply
{
    explicit Reply(int entries, int winsOffset = 0) : value(makeReply(entries, winsOffset)) {}
    ~Reply() { json_decref(value); }
    json_t *value;
};

// The former merge: find by a linear search, then sort the whole board, for every entry.
class OneByOneBoard
{
public:
    void add(const json_t *json)
    {
        CCText userID;
        if (!LeaderboardEntry::readText(json, "userID", userID) || userID.isEmpty())
        {
            return;
        }
        LeaderboardEntry *entry = nullptr;
        for (const auto &e : entries)
        {
            if (std::strcmp(e->userID.buffer, userID.buffer) == 0)
            {
                entry = e.get();
                break;
            }
        }
        const int wins = LeaderboardEntry::readCount(json, "wins");
        const int losses = LeaderboardEntry::readCount(json, "losses");
        if (entry)
        {
            entry->wonSince = wins > entry->wins;
            entry->lostSince = !entry->wonSince && losses > entry->losses;
        }
        else
        {
            entries.push_back(std::make_unique<LeaderboardEntry>());
            entry = entries.back().get();
            entry->userID.assign(userID);
            LeaderboardEntry::readText(json, "deviceType", entry->deviceType);
        }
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
        std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            return a->wins != b->wins ? a->wins > b->wins : a->losses < b->losses;
        });
    }

    std::vector<std::unique_ptr<LeaderboardEntry>> entries;
};

// The next reply (changed counts) into a board that holds the last one: the common case.
void BM_ReplyInOnePass(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const Reply first(count), second(count, 1);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto board = std::make_unique<LeaderboardBoard>();
        board->addReply(first.value, true);
        state.ResumeTiming();
        board->addReply(second.value, true);
        benchmark::DoNotOptimize(board->count());
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
}

void BM_ReplyOneEntryAtATime(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const Reply first(count), second(count, 1);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto board = std::make_unique<OneByOneBoard>();
        for (size_t i = 0; i < json_array_size(first.value); ++i)
        {
            board->add(json_array_get(first.value, i));
        }
        state.ResumeTiming();
        for (size_t i = 0; i < json_array_size(second.value); ++i)
        {
            board->add(json_array_get(second.value, i));
        }
        benchmark::DoNotOptimize(board->entries.size());
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
}

// The reply's text parsed as well, as the dispatcher does before the merge.
void BM_ReplyParsedAndMerged(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const Reply reply(count);
    char *text = json_dumps(reply.value, JSON_COMPACT);
    state.counters["reply_kb"] = static_cast<double>(std::strlen(text)) / 1024.0;
    for (auto _ : state)
    {
        json_t *parsed = json_loads(text, 0, nullptr);
        LeaderboardBoard board;
        board.addReply(parsed, true);
        benchmark::DoNotOptimize(board.count());
        json_decref(parsed);
    }
    free(text);
}
} // namespace

BENCHMARK(BM_ReplyInOnePass)->Arg(50)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyOneEntryAtATime)->Arg(50)->Arg(2000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyParsedAndMerged)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
