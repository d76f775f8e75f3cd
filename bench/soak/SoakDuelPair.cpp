/*
 * Drives two game clients through duel after duel as a state machine that reads each client's
 * current status line and answers with taps. A normal round goes from the menu through queueing,
 * the fight and the results, then through recovery back to the menu. Timeouts and dead clients
 * also lead to recovery, at once or by way of the ending phase. The queue gate is shared by all
 * pairs and is held from the first tap on the duel button until both clients are in the match or
 * the attempt is dropped.
 */
#include "SoakDuelPair.h"

#include "JourneyClient.h"
#include "JourneyFight.h"

#include <QDateTime>

using namespace JourneyLayout;

bool SoakDuelPair::queueGateTaken = false;

namespace
{
// Compared as a whole line, whereas the other screens are told apart by their leading digit alone.
const QString kMenu = QStringLiteral("1 select game mode");

bool inMatch(const QString &line)
{
    return line.startsWith("4") || line.startsWith("5");
}
} // namespace

SoakDuelPair::SoakDuelPair(int index, Launch launch, Log log, Hits hits)
    : index(index), launch(std::move(launch)), log(std::move(log)), hits(std::move(hits))
{
}

// The counts run on from match to match, so a duel's hits are a difference: 14 at its start and 31
// at its end make 17.
int SoakDuelPair::hitsNow() const
{
    int total = 0;
    for (const auto &client : clients)
    {
        total += client ? hits(client->name) : 0;
    }
    return total;
}

SoakDuelPair::~SoakDuelPair()
{
    // A pair destroyed while queueing would otherwise leave the gate taken, and no other pair
    // could leave its menu.
    releaseGate();
}

bool SoakDuelPair::open()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        // Pair 3 starts client6 and client7, so names and slot numbers do not clash between pairs
        // with different indexes.
        clients[slot] = launch(QString("client%1").arg(index * 2 + slot), index * 2 + slot);
        if (!clients[slot])
        {
            return false;
        }
    }
    enter(Phase::Menu, 0);
    return true;
}

// Entering a phase restarts its clock, even when it is the current one. Menu passes 0 because it
// never asks whether its time is up.
void SoakDuelPair::enter(Phase next, int timeoutMs)
{
    phase = next;
    phaseTimeoutMs = timeoutMs;
    phaseTimer.start();
}

void SoakDuelPair::releaseGate()
{
    // Without this check, a pair that lost a client outside the queue would free the gate another
    // pair is holding.
    if (holdsGate)
    {
        holdsGate = false;
        queueGateTaken = false;
    }
}

void SoakDuelPair::replaceDeadClients()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (clients[slot] && clients[slot]->isRunning())
        {
            continue;
        }
        ++crashes;
        // Built before the reset below, since it reads the name and last line of the old client.
        const QString note = QString("%1 gone in pair %2 (last line \"%3\")")
                                 .arg(clients[slot] ? clients[slot]->name : QString("?"))
                                 .arg(index)
                                 .arg(clients[slot] ? clients[slot]->now() : QString());
        crashNotes.append(note);
        log("CRASH " + note);
        clients[slot].reset();
        // If the launch returns null the slot stays empty, and the next step tries again under a
        // new name. The restart number is shared by both slots: client6-r1 may be followed by
        // client7-r2.
        clients[slot] = launch(QString("client%1-r%2").arg(index * 2 + slot).arg(++restarts), index * 2 + slot);
        releaseGate();
        enter(Phase::Recover, 120000);
    }
}

// Brings both clients back to the menu: out of queues and results, past the idle screen; a
// match still running is left to end by itself.
void SoakDuelPair::recoverStep()
{
    bool bothInMenu = true;
    for (int slot = 0; slot < 2; ++slot)
    {
        JourneyClient *client = clients[slot].get();
        if (!client)
        {
            bothInMenu = false;
            continue;
        }
        const QString now = client->now();
        if (now == kMenu)
        {
            continue;
        }
        bothInMenu = false;
        // Gives the screen 3 seconds to react to the last tap. A client in a match is exempt,
        // because fighting needs a move at every step.
        if (recoverTap[slot].isValid() && recoverTap[slot].elapsed() < 3000 && !inMatch(now))
        {
            continue;
        }
        recoverTap[slot].start();
        if (now.startsWith("0"))
        {
            client->tap(0.5, 0.4);
        }
        else if (now.startsWith("2") || now.startsWith("3") || now.startsWith("6"))
        {
            client->tap(kBackX, kBackY);
        }
        else if (inMatch(now))
        {
            fightStep(*client, true);
        }
    }
    if (bothInMenu)
    {
        enter(Phase::Menu, 0);
    }
    else if (expired())
    {
        log(QString("pair %1 still not back in the menu: \"%2\" / \"%3\"")
                .arg(index)
                .arg(clients[0] ? clients[0]->now() : QString())
                .arg(clients[1] ? clients[1]->now() : QString()));
        // Running out of time only logs and renews the wait; the pair keeps trying until both
        // clients show the menu.
        enter(Phase::Recover, 120000);
    }
}

// Does one phase's work and returns, so waiting is spread over many calls. The stopping flag is
// read only in the menu: a duel already queued or running is still played out.
void SoakDuelPair::step(bool stopping)
{
    replaceDeadClients();
    if (!clients[0] || !clients[1])
    {
        return;
    }
    // The roles follow the parity of started, which changes only when a match begins, so they hold
    // for the whole fight: in match 1 the second client shoots, in match 2 the first.
    JourneyClient &first = *clients[0], &second = *clients[1];
    // Whoever shoots this match; the other closes in.
    JourneyClient &shooter = started % 2 ? second : first, &target = started % 2 ? first : second;

    switch (phase)
    {
    case Phase::Menu:
        if (stopping || queueGateTaken)
        {
            return;
        }
        // The taps below aim at menu buttons, so both clients must really be there.
        if (first.now() != kMenu || second.now() != kMenu)
        {
            enter(Phase::Recover, 120000);
            return;
        }
        holdsGate = queueGateTaken = true;
        // Every third match the first player takes another character, so models keep changing.
        if (started % 3 == 2)
        {
            // Comes before the duel tap, which leaves the menu. With 2 or 5 matches started, this
            // prepares the third or sixth.
            first.tap(kRightArrowX, kArrowY);
        }
        first.tap(kDuelX, kModeY);
        enter(Phase::QueueFirst, 30000);
        return;

    case Phase::QueueFirst:
        // The second client joins only once the first is seen waiting in the queue.
        if (first.now().startsWith("2"))
        {
            second.tap(kDuelX, kModeY);
            enter(Phase::Starting, 60000);
        }
        else if (expired())
        {
            log(QString("pair %1: the duel queue did not take %2 (\"%3\")").arg(index).arg(first.name, first.now()));
            ++abandoned;
            releaseGate();
            enter(Phase::Recover, 120000);
        }
        return;

    case Phase::Starting:
        if (inMatch(first.now()) && inMatch(second.now()))
        {
            // Only now are both clients out of the queue, so another pair can enter it without
            // being matched with one of them.
            releaseGate();
            ++started;
            startedAt = QDateTime::currentMSecsSinceEpoch();
            hitsAtStart = hitsNow();
            log(QString("pair %1: match %2 started").arg(index).arg(started));
            enter(Phase::Fight, 300000);
        }
        else if (expired())
        {
            log(QString("pair %1: the match did not start (\"%2\" / \"%3\")")
                    .arg(index)
                    .arg(first.now(), second.now()));
            ++abandoned;
            releaseGate();
            enter(Phase::Recover, 180000);
        }
        return;

    case Phase::Fight:
        // Both must have left the match; if one leaves earlier, the other keeps playing below.
        if (!inMatch(shooter.now()) && !inMatch(target.now()))
        {
            enter(Phase::Ending, 30000);
            return;
        }
        if (inMatch(shooter.now()))
        {
            fightStep(shooter, true);
        }
        if (inMatch(target.now()))
        {
            fightStep(target, false);
        }
        if (expired())
        {
            log(QString("pair %1: match %2 did not end (\"%3\" / \"%4\")")
                    .arg(index)
                    .arg(started)
                    .arg(first.now(), second.now()));
            // No more moves are made in Ending. If the results still do not show there, the match
            // counts as abandoned and recovery plays it on.
            enter(Phase::Ending, 30000);
        }
        return;

    case Phase::Ending:
        if (first.now().startsWith("6") && second.now().startsWith("6"))
        {
            ++finished;
            const int fought = hitsNow() - hitsAtStart;
            log(QString("pair %1: match %2 finished, %3 hits seen").arg(index).arg(started).arg(fought));
            if (fought == 0)
            {
                ++unfought;
                log(QString("pair %1: NO HITS in match %2").arg(index).arg(started));
            }
            spans.append({startedAt, QDateTime::currentMSecsSinceEpoch()});
            first.tap(kBackX, kBackY);
            second.tap(kBackX, kBackY);
            // Records the two back taps just made, so recoverStep does not repeat them at once.
            recoverTap[0].start();
            recoverTap[1].start();
            enter(Phase::Recover, 60000);
        }
        else if (expired())
        {
            log(QString("pair %1: match %2 ended outside the results (\"%3\" / \"%4\")")
                    .arg(index)
                    .arg(started)
                    .arg(first.now(), second.now()));
            ++abandoned;
            enter(Phase::Recover, 120000);
        }
        return;

    case Phase::Recover:
        recoverStep();
        return;
    }
}
