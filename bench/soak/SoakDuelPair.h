#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class JourneyClient;

// Two korvelin clients that play duels against each other back to back, one small step per
// call so that several pairs take turns on one thread. The one who shoots changes every match,
// so both win some. Only one pair queues at a time (the queue gate): the services pair up
// whoever waits, and two pairs queueing together could cross.
class SoakDuelPair
{
public:
    // Starts a client (its name given) to the menu and returns it, or null; also how a client
    // that died is replaced.
    using Launch = std::function<std::unique_ptr<JourneyClient>(const QString &name, int slot)>;
    using Log = std::function<void(const QString &line)>;
    // How many hits the named client has seen so far (the healths the server set in its matches).
    using Hits = std::function<int(const QString &name)>;

    SoakDuelPair(int index, Launch launch, Log log, Hits hits);
    ~SoakDuelPair();

    bool open();
    // One step; stopping: no new match is queued.
    void step(bool stopping);
    // In the menu with no match under way.
    bool idle() const { return phase == Phase::Menu; }

    int started = 0;
    int finished = 0;  // both clients went from the match to the results
    int abandoned = 0; // a match or queue that did not end in the results for both
    int crashes = 0;
    int unfought = 0; // finished duels in which neither client saw a hit
    QStringList crashNotes;
    // Wall-clock milliseconds from the start of each finished match to both results.
    struct Span
    {
        qint64 start;
        qint64 end;
    };
    QVector<Span> spans;

    static bool queueGateTaken;

private:
    enum class Phase
    {
        Menu,
        QueueFirst,
        Starting,
        Fight,
        Ending,
        Recover,
    };

    void enter(Phase next, int timeoutMs);
    bool expired() const { return phaseTimer.elapsed() > phaseTimeoutMs; }
    void releaseGate();
    void replaceDeadClients();
    void recoverStep();

    const int index;
    Launch launch;
    Log log;
    Hits hits;
    int hitsAtStart = 0;
    int hitsNow() const;
    std::unique_ptr<JourneyClient> clients[2];
    int restarts = 0;
    // When each client was last tapped while recovering: a tap the flow has not answered yet is
    // not repeated (a second back tap could land on the menu).
    QElapsedTimer recoverTap[2];
    bool holdsGate = false;
    Phase phase = Phase::Menu;
    QElapsedTimer phaseTimer;
    int phaseTimeoutMs = 0;
    qint64 startedAt = 0;
};
