#pragma once

// What the menus ask of the game flow that owns them. The flow (ScenePlayManager, in the
// multiplayer layer above) implements it and sets gPlayFlow while it exists; the menus hold no
// game state of their own and only forward taps here. Null while there is no flow (menu tests
// run their scenes without one).
class PlayFlowInterface
{
public:
    virtual ~PlayFlowInterface() = default;

    // Idle screen and menu buttons.
    virtual void startFromIdle() = 0;
    virtual void queueDuel() = 0;
    virtual void queueBattleRoyale() = 0;
    virtual void startPractice() = 0;
    virtual void openResults() = 0;
    virtual void showHelp() = 0;
    // Removes the help overlay if it is shown (the menu closing).
    virtual void hideHelp() = 0;
    virtual void switchCharacter(int direction) = 0;
    // Opening the profile overlay takes the player out of the match queue.
    virtual void leaveQueue() = 0;

    // The signed-in player's profile is known: send the identity to the server.
    virtual void registerFacebook() = 0;
    // A sign-in finished: reload the play screen's profile and register it.
    virtual void refreshFacebookProfile() = 0;

    // The leaderboards' server side: asks for a board ("daily", "weekly" or "all") while the
    // connection is up, and names this player (the multiplayer login id, "" before login).
    virtual void requestLeaderboards(const char *period) = 0;
    virtual const char *localPlayerID() const = 0;
};

extern PlayFlowInterface *gPlayFlow;
