#pragma once

#include <jansson.h>

#include <cstddef>
#include <set>
#include <string>

// Bounds what the page's answers may make the game hold, where they enter: past what the game
// can show, more only costs frames (a match of 3,001 players, a 40 MB answer, 20,000 feed
// lines each froze the game for seconds). What is cut is dropped with one warning line.
class ServerUpdateLimits
{
public:
    // A poll answer holds the updates of one frame; a full set of three boards is a few
    // hundred kilobytes.
    static constexpr size_t maxAnswerBytes = 1024 * 1024;
    // The server never puts more players in a match.
    static constexpr size_t maxPlayersPerMatch = 16;
    // The server sends its best 50 and the asking player's own line.
    static constexpr size_t maxBoardEntries = 100;
    // The background shows this many feed lines; older ones would scroll away unseen.
    static constexpr size_t maxFeedLines = 20;

    // Whether an answer of this many bytes is read at all (callers may measure only as far as
    // maxAnswerBytes + 1).
    bool acceptAnswer(size_t length) const;
    // Cuts one game update (its "data" object) to what the game can show, in place. False when
    // it is dropped whole: a player joining a match that already has all its players.
    bool bound(json_t *update);

private:
    // Keeps the first max elements of the array under key; what names them in the warning.
    static void keepFirst(json_t *update, const char *key, size_t max, const char *what);
    // Keeps the last max feed lines the background would show (two-item arrays).
    static void keepLastFeedLines(json_t *update);

    std::set<std::string> matchPlayers; // ids added since the last "loadGame"
    bool warnedPlayers = false;         // once per match
};
