#pragma once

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
};

extern GameFlowInterface *gGameFlow;
