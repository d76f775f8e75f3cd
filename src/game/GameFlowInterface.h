#pragma once

#include "engine/CCText.h"

class CharacterPlayer;

// What a match asks of the game flow that runs the front end (which lives in a layer above the
// game and implements this). gGameFlow is null while there is none: a match then resolves its
// own result and simply stays on its last picture.
class GameFlowInterface
{
public:
    virtual ~GameFlowInterface() = default;
    // The versus panels over the 1vs1 introduction.
    virtual void showVersusOpponent(CharacterPlayer *character) = 0;
    virtual void showVersusPlayer(CharacterPlayer *character) = 0;
    virtual void hideVersus() = 0;
    // A result: a 1vs1 arena gets matchWon() or matchLost() from it.
    virtual void gameOver(bool won) = 0;
    // The staged ending is over: leave the arena.
    virtual void endGame() = 0;

    // The HUD's back button; true when the flow used the request. A flow without a way back
    // keeps the player in the match.
    virtual bool handleBackButton() { return false; }
    // What the all-time leaderboard knows of a player, for the HUD's picture, flag and name.
    // The texts come from the server as they are.
    struct PlayerEntry
    {
        CCText facebookID;
        CCText countryCode;
        CCText name;
    };
    // False when the player is not on the all-time board.
    virtual bool findLeaderboardEntry(const char *userID, PlayerEntry &entry)
    {
        (void)userID;
        (void)entry;
        return false;
    }
    // The multiplayer login id of this player ("" before login or offline).
    virtual const char *localPlayerID() const { return ""; }
};

extern GameFlowInterface *gGameFlow;
