#pragma once

// The screens of the front end and of a match. The numbers are the ones the flow trace writes
// and the window tests read.
enum class FlowState
{
    Idle = 0,               // "tap to start"
    Menu = 1,               // the play menu, connecting or choosing a mode
    QueuedDuel = 2,         // in the duel queue, no arena
    QueuedBattleRoyale = 3, // in the battle royale line, no arena
    Match = 4,              // a match loading or running, online or practice
    MatchLeaving = 5,       // treated as a match; nothing enters it
    Results = 6,            // the leaderboards after a match
};

// The play menu is on screen in these states.
bool isMenuState(FlowState state);
// A match is loading or running.
bool isMatchState(FlowState state);
