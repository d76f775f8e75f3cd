#pragma once

#include <functional>

class SceneGameDirevezod;

// The offline practice match against the computer, built into an arena that has no game id:
// five barbed-wire obstacles, the two fighters (created by createPlayers: the local player and
// the opponent "player2"), four health packs at random places, the opponent's computer
// controller (inactive until the fight starts), 250 health each, then the introduction.
// Returns true when both fighters are there and the introduction started; the game flow then
// clears its status line.
bool buildPracticeMatch(SceneGameDirevezod &arena, const std::function<void(SceneGameDirevezod &)> &createPlayers);

// The usual createPlayers: the local player of localType and "player2" of opponentType.
void addPracticePlayers(SceneGameDirevezod &arena, const char *localID, const char *localType,
                        const char *opponentType);

constexpr const char *practiceOpponentID = "player2";
// The id a duel's leaver takes when the computer plays it on.
constexpr const char *computerPlayerID = "ai";

// The computer plays this id: the practice opponent or a leaver taken over.
bool isComputerPlayer(const char *userID);
