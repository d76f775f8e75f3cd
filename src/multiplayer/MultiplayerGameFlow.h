#pragma once

// What the server connection asks of the game flow. The game flow (ScenePlayManager) implements
// it and sets gMultiplayerGameFlow while it exists; it receives logins, disconnects and game
// updates through the connection's listener lists.
class MultiplayerGameFlow
{
public:
    virtual ~MultiplayerGameFlow() = default;
    // Shows the player's country flag (a packaged picture path).
    virtual void showFlag(const char *path) = 0;
    // True while an arena with a server game id runs: walk and shoot orders go to the server
    // only then.
    virtual bool isOnlineMatch() const = 0;
};

// The running game flow, or null.
extern MultiplayerGameFlow *gMultiplayerGameFlow;
