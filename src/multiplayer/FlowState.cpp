/*
 * Sorts the states into menu, queues included, and match; Idle and Results are neither.
 */
#include "multiplayer/FlowState.h"

bool isMenuState(FlowState state)
{
    return state == FlowState::Menu || state == FlowState::QueuedDuel || state == FlowState::QueuedBattleRoyale;
}

bool isMatchState(FlowState state)
{
    return state == FlowState::Match || state == FlowState::MatchLeaving;
}
