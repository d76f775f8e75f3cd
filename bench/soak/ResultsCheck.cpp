/*
 * Reconciles the duels that clients finished with the stored result rows, the win announcements in
 * the feed and the leaderboard, leaving counters and readable notes behind. Rows are first grouped
 * into matches and players assigned to client pairs; then each duel claims a match by pair and
 * time. Stored wins claim their announcements next, and only what is left over can tell a lost
 * result from a draw, so these steps must keep their order. The leaderboard is compared last,
 * against totals gathered while grouping the rows.
 */
#include "ResultsCheck.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace
{
// One match put together from its rows. The claimed flag keeps two finished duels from being
// credited with the same match.
struct StoredMatch
{
    QString id;
    QStringList users; // sorted
    QString mode;
    int rows = 0;
    int wins = 0;
    qint64 at = 0; // the first row's time
    bool claimed = false;
};

// The services write a duel's rows when they decide it, some seconds before its clients show
// the results (7 to 19 s in a loaded run); the margins allow for the clients' polling.
constexpr qint64 kSlackMs = 3000;
constexpr qint64 kLateMs = ResultsCheck::kLateMs;
} // namespace

// Adds to the counters, notes and details without resetting them; only storedMatches is assigned
// afresh.
void ResultsCheck::run(const QVector<Finished> &finished, const QVector<Launch> &launches, const QJsonArray &players,
                       const QJsonArray &results, const QJsonArray &board, const QJsonArray &feed)
{
    // Announced duel wins, each claimed by the stored match decided nearest to it.
    struct Announcement
    {
        qint64 at;
        bool claimed;
    };
    QVector<Announcement> wins;
    for (const QJsonValue &value : feed)
    {
        if (value.toObject().value("text").toString().startsWith("won a duel"))
        {
            // JSON numbers are read as doubles; milliseconds since the epoch lie far below 2^53,
            // so the cast loses nothing.
            wins.append({static_cast<qint64>(value.toObject().value("at").toDouble()), false});
        }
    }

    QVector<StoredMatch> matches;
    // Maps a match id to its index in matches; an index stays valid when the vector grows, a
    // pointer might not.
    QMap<QString, int> byId;
    QMap<QString, int> rowsOf, winsOf;
    for (const QJsonValue &value : results)
    {
        const QJsonObject row = value.toObject();
        const QString id = row.value("match_id").toString(), user = row.value("user_id").toString();
        if (!byId.contains(id))
        {
            byId.insert(id, matches.size());
            StoredMatch match;
            match.id = id;
            match.mode = row.value("mode").toString();
            match.at = static_cast<qint64>(row.value("at").toDouble());
            matches.append(match);
        }
        // Taken only after the append above, which may move the elements.
        StoredMatch &match = matches[byId.value(id)];
        match.users.append(user);
        ++match.rows;
        // won has to be a JSON number, 1 or 0; a boolean would read as 0 here and in the user's
        // total.
        match.wins += row.value("won").toInt();
        ++rowsOf[user];
        winsOf[user] += row.value("won").toInt();
        ++storedRows;
    }
    storedMatches = matches.size();
    for (StoredMatch &match : matches)
    {
        match.users.sort();
        // A sound match has two rows, one win and two different players, so two rows that both
        // claim the win are reported with 2 wins. A malformed match stays in the list and can
        // still be claimed below.
        if (match.rows != 2 || match.wins != 1 || match.users.size() != 2 || match.users[0] == match.users[1])
        {
            ++malformed;
            notes += QString("- match %1 (%2): %3 rows, %4 wins, players %5\n")
                         .arg(match.id, match.mode)
                         .arg(match.rows)
                         .arg(match.wins)
                         .arg(match.users.join(", "));
        }
    }

    // A client signs in as it starts, and the clients start one after the other: the player
    // created while a client was starting is that client's.
    QMap<QString, int> pairOfPlayer;
    for (const QJsonValue &value : players)
    {
        const qint64 created = static_cast<qint64>(value.toObject().value("created_at").toDouble());
        for (const Launch &launch : launches)
        {
            // Both ends count. If a creation time fits several launches, the last one in the list
            // wins, as insert replaces the earlier pair.
            if (created >= launch.start && created <= launch.end)
            {
                pairOfPlayer.insert(value.toObject().value("user_id").toString(), launch.pair);
            }
        }
    }
    // Gives the pair only if both players belong to it: pairs 3 and 3 give 3, while 3 and 4, or a
    // player no launch accounts for, give -1.
    auto pairOf = [&](const StoredMatch &m) {
        const int first = pairOfPlayer.value(m.users.value(0), -1);
        return m.users.size() == 2 && pairOfPlayer.value(m.users.value(1), -2) == first ? first : -1;
    };
    // With a slack of 3000 ms, a duel that started at 100000 accepts matches from 97000 on, up to
    // kLateMs after its end.
    auto window = [](const Finished &duel, const StoredMatch &m) {
        return m.at >= duel.start - kSlackMs && m.at <= duel.end + kLateMs;
    };

    // In order of start, each finished duel claims the earliest unclaimed stored match of its
    // pair's players decided while it ran.
    QVector<Finished> unmatched;
    QVector<Finished> ordered = finished;
    std::sort(ordered.begin(), ordered.end(), [](const Finished &a, const Finished &b) { return a.start < b.start; });
    for (const Finished &duel : ordered)
    {
        // The search takes the first fit in the order the matches first appeared in results, so
        // "earliest" relies on the rows being listed by time.
        auto found = std::find_if(matches.begin(), matches.end(), [&](const StoredMatch &m) {
            return !m.claimed && window(duel, m) && pairOf(m) == duel.pair;
        });
        if (found == matches.end())
        {
            unmatched.append(duel);
            continue;
        }
        found->claimed = true;
        details += QString("pair %1 duel %2..%3 -> match %4 at %5 (%6)\n")
                       .arg(duel.pair)
                       .arg(duel.start)
                       .arg(duel.end)
                       .arg(found->id)
                       .arg(found->at)
                       .arg(found->users.join(", "));
        ++matched;
    }
    for (const StoredMatch &match : matches)
    {
        details += QString("stored %1 %2 at %3: %4 rows, %5 wins (%6)\n")
                       .arg(match.id, match.mode)
                       .arg(match.at)
                       .arg(match.rows)
                       .arg(match.wins)
                       .arg(match.users.join(", "));
        if (!match.claimed)
        {
            ++unclaimed;
            // A pair of -1 in this note means the two players could not be placed in one pair.
            notes += QString("- stored match %1 (%2, players %3, pair %4) belongs to no finished duel\n")
                         .arg(match.id, match.mode, match.users.join(", "))
                         .arg(pairOf(match));
        }
    }

    for (const StoredMatch &match : matches)
    {
        if (match.mode != "1vs1" || match.wins == 0)
        {
            continue;
        }
        // Points into wins, which must not grow during this search. A match at 50000 with
        // announcements at 48500 and 50900 takes the second, 900 ms away against 1500; on a tie
        // the one listed first stays.
        Announcement *nearest = nullptr;
        for (Announcement &win : wins)
        {
            if (!win.claimed && std::llabs(win.at - match.at) <= kSlackMs &&
                (!nearest || std::llabs(win.at - match.at) < std::llabs(nearest->at - match.at)))
            {
                nearest = &win;
            }
        }
        if (nearest)
        {
            nearest->claimed = true;
        }
    }
    for (const Announcement &win : wins)
    {
        // Still unclaimed means that no stored 1vs1 win within the slack took this announcement.
        if (!win.claimed)
        {
            ++unannouncedRows;
            notes += QString("- a duel win announced at %1 has no stored match\n").arg(win.at);
        }
    }
    for (const Finished &duel : unmatched)
    {
        // Looks only at announcements no stored match has claimed; one that falls in the duel's
        // time window means a win was decided but its rows are absent.
        const bool announced = std::any_of(wins.begin(), wins.end(), [&](const Announcement &win) {
            return !win.claimed && win.at >= duel.start - kSlackMs && win.at <= duel.end + kLateMs;
        });
        if (announced)
        {
            ++lost;
        }
        else
        {
            ++draws;
        }
        notes += QString("- pair %1's duel from %2 to %3 (ms since the epoch) has no stored result: %4\n")
                     .arg(duel.pair)
                     .arg(duel.start)
                     .arg(duel.end)
                     .arg(announced ? "LOST, its win was announced" : "no win announced either (a draw)");
    }

    QMap<QString, QJsonObject> entries;
    for (const QJsonValue &value : board)
    {
        entries.insert(value.toObject().value("user_id").toString(), value.toObject());
    }
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it)
    {
        const QJsonObject entry = entries.value(it.key());
        // A player without a leaderboard entry reads as -1 for both, which no real count equals,
        // so the absence is reported as well. Losses are rows minus wins: 5 rows with 3 wins must
        // show 2.
        const int wins = entry.value("wins").toInt(-1), losses = entry.value("losses").toInt(-1);
        if (wins != winsOf.value(it.key()) || losses != it.value() - winsOf.value(it.key()))
        {
            ++boardMisses;
            notes += QString("- leaderboard shows %1 with %2 wins, %3 losses; the store holds %4 rows, %5 wins\n")
                         .arg(it.key())
                         .arg(wins)
                         .arg(losses)
                         .arg(it.value())
                         .arg(winsOf.value(it.key()));
        }
    }
}
