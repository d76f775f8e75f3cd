#pragma once

#include <jansson.h>

#include <memory>
#include <vector>

#include "frontend/LeaderboardEntry.h"

// One leaderboard: the entries the server reported, merged by player id and kept sorted with
// more wins first and, for equal wins, fewer losses first. Entries stay until the board goes.
class LeaderboardBoard
{
public:
    // Entries never leave a board, so a server naming new players without end would grow it
    // (and its rows) without end: past this many, players not on the board yet are not added.
    static constexpr size_t maxEntries = 200;

    // Merges one reported entry. Returns the entry, or null when the value is not an object
    // with a non-empty "userID" (it could not be told apart from any other), or when it names a
    // new player and the board is full.
    LeaderboardEntry *addEntry(const json_t *json);
    LeaderboardEntry *findEntry(const char *userID) const;

    int count() const { return static_cast<int>(entries.size()); }
    bool isEmpty() const { return entries.empty(); }
    // In board order, 0 the best.
    LeaderboardEntry *entry(int index) const { return entries[static_cast<size_t>(index)].get(); }

private:
    void sort();

    std::vector<std::unique_ptr<LeaderboardEntry>> entries;
};
