#pragma once

// The player's place in the server's lines. The duel queue is remembered (queued) across
// matches and logins, numbered by the server (position) and has a patience timer; the battle
// royale line is not remembered here: the flow knows it only by its state. Sends the
// registrations when the connection is up.
class QueueClient
{
public:
    static constexpr float patience = 30.0f; // seconds in the duel queue before practice starts

    // Registers for "1vs1" with the character; the patience timer starts again.
    void joinDuel(const char *characterType);
    void joinBattleRoyale(const char *characterType);
    // Out of the duel queue, on the server too; true when the player was in it. The patience
    // timer stops either way.
    bool leaveDuel();
    // Tells the server that the player waits in no line.
    static void unregister();
    // Run every frame while waiting for a duel: the first call starts the timer; true once the
    // player has waited longer than patience.
    bool waitedTooLong(float now);

    bool queued = false; // in the duel queue
    int position = 0;    // the server's "queuePosition"; 0 while it has sent none

private:
    bool timerStarted = false;
    float startTime = 0.0f; // engine lifetime
};
