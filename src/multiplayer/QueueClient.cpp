/*
 * Builds the registration scripts and sends them through FlowConnection, while queued and the
 * timer record the duel wait. The flow is expected to poll waitedTooLong() each frame.
 */
#include "multiplayer/QueueClient.h"

#include "engine/CCText.h"
#include "multiplayer/FlowConnection.h"
#include "multiplayer/ServerScripts.h"

void QueueClient::joinDuel(const char *characterType)
{
    queued = true;
    timerStarted = false;
    CCText script;
    ServerScripts::registerPlayer(script, characterType ? characterType : "", "1vs1");
    FlowConnection::send(script);
}

void QueueClient::joinBattleRoyale(const char *characterType)
{
    CCText script;
    ServerScripts::registerPlayer(script, characterType ? characterType : "", "BattleRoyale");
    FlowConnection::send(script);
}

bool QueueClient::leaveDuel()
{
    const bool wasQueued = queued;
    if (queued)
    {
        // A player who is not queued causes no unregister script.
        queued = false;
        unregister();
    }
    timerStarted = false;
    return wasQueued;
}

void QueueClient::unregister()
{
    if (FlowConnection::isReady())
    {
        CCText script;
        ServerScripts::unregisterPlayer(script);
        FlowConnection::send(script);
    }
}

bool QueueClient::waitedTooLong(float now)
{
    if (!queued)
    {
        return false;
    }
    if (!timerStarted)
    {
        // The wait counts from this first poll, not from joinDuel(). Started at 100, it is still
        // false at exactly 130 and true just after.
        startTime = now;
        timerStarted = true;
        return false;
    }
    return now - startTime > patience;
}
