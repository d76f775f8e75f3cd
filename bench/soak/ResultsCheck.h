#pragma once

#include <QJsonArray>
#include <QString>
#include <QVector>

// Matches the duels the clients finished against what the services stored: every finished
// duel that someone won must have its two result rows (one win, one loss), and the all-time
// leaderboard must count every stored row. A duel that ends on time with equal health has no
// winner and, by the rules, no rows; the news feed tells the two apart, since every win is
// announced there ("won a duel ...") by a write of its own.
struct ResultsCheck
{
    struct Finished
    {
        int pair;
        qint64 start; // wall-clock milliseconds
        qint64 end;
    };
    // How long after both clients showed the results a duel's rows may still come.
    static constexpr qint64 kLateMs = 10000;

    // When a client of the pair was started, until it reached the menu (wall-clock ms).
    struct Launch
    {
        int pair;
        qint64 start;
        qint64 end;
    };

    // players: rows of {user_id, created_at}; results: rows of {match_id, user_id, mode, won,
    // at}; board: rows of {user_id, wins, losses}; feed: rows of {text, at}.
    void run(const QVector<Finished> &finished, const QVector<Launch> &launches, const QJsonArray &players,
             const QJsonArray &results, const QJsonArray &board, const QJsonArray &feed);

    int storedMatches = 0;
    int storedRows = 0;
    int matched = 0;         // finished duels found in the store
    int draws = 0;           // finished duels with neither rows nor an announced win
    int lost = 0;            // finished duels whose win was announced but has no rows
    int unannouncedRows = 0; // announced duel wins with no stored match near them
    int unclaimed = 0;       // stored matches no finished duel accounts for (abandoned ones)
    int malformed = 0;       // stored matches without exactly two rows, one win
    int boardMisses = 0;     // players whose board entry does not count all their rows
    QString notes;
    // Every stored match and which finished duel claimed it.
    QString details;
};
