#pragma once

#include <jansson.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/LeaderboardEntry.h"

// One leaderboard: the entries the server reported, merged by player id and kept sorted with
// more wins first and, for equal wins, fewer losses first.
class LeaderboardBoard
{
public:
    using Removed = std::vector<std::unique_ptr<LeaderboardEntry>>;
    // Entries never leave a board, so a server naming new players without end would grow it
    // (and its rows) without end: past this many, players not on the board yet are not added.
    static constexpr size_t maxEntries = 200;

    // Merges one reported entry. Returns the entry, or null when the value is not an object
    // with a non-empty "userID" (it could not be told apart from any other), or when it names a
    // new player and the board is full.
    LeaderboardEntry *addEntry(const json_t *json);
    // Merges a whole reply (an array of entries) with one look-up per entry and one sort.
    // With replace the reply is the whole board: players it does not name leave, handed back
    // so that their rows can go before they do. After a first reply, a player new on the board
    // is marked by the counts it arrives with: a first win shows like any other.
    Removed addReply(const json_t *reply, bool replace);
    LeaderboardEntry *findEntry(const char *userID) const;

    int count() const { return static_cast<int>(entries.size()); }
    bool isEmpty() const { return entries.empty(); }
    // In board order, 0 the best.
    LeaderboardEntry *entry(int index) const { return entries[static_cast<size_t>(index)].get(); }

private:
    // markNew: a player not on the board yet is marked as if every count were raised from none.
    LeaderboardEntry *merge(const json_t *json, bool markNew);
    void sort();

    std::vector<std::unique_ptr<LeaderboardEntry>> entries;
    std::unordered_map<std::string, LeaderboardEntry *> byID; // the same entries, by userID
    // A reply came before: the board shows what the server said, so a newcomer in a later reply
    // got there by a result (the first reply, and players met in a match, are only what is).
    bool replied = false;
};
