#pragma once

class JourneyClient;

// Where the menu puts its buttons, as fractions of the window (the same at any window size).
namespace MenuLayout
{
constexpr double kDuelX = 0.234, kModeY = 0.825;
constexpr double kRightArrowX = 0.75, kArrowY = 0.5;
constexpr double kBackX = 0.96, kBackY = 0.055;
} // namespace MenuLayout

// One step of a duel played by looking at the client's screen: the shooter taps the enemy in
// its red ring, the other closes in on it, and without the enemy in sight either walks across
// the arena towards where the camera leans.
void duelStep(const JourneyClient &client, bool shoot);
