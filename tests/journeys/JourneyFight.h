#pragma once

#include <QImage>
#include <QRectF>

class JourneyClient;

// Where the menu puts its buttons and the arena shows, as fractions of the window (the same at
// any window size): shared by the window journeys and the soak run, which play alike.
namespace JourneyLayout
{
constexpr double kDuelX = 0.234, kBattleRoyaleX = 0.5625, kModeY = 0.825;
constexpr double kPanelX = 0.898, kProfileY = 0.19, kPracticeY = 0.365, kLeaderboardsY = 0.475;
constexpr double kLeftArrowX = 0.047, kRightArrowX = 0.75, kArrowY = 0.5;
constexpr double kBackX = 0.96, kBackY = 0.055;
// The arena between the score lines and the HUD.
const QRectF kArena(0.0, 0.17, 1.0, 0.6);
} // namespace JourneyLayout

// The ring under an enemy is red or orange, the player's own is blue. The arena's edge stripes
// are yellow, which is not red enough.
bool enemyRing(QRgb pixel);
bool ownRing(QRgb pixel);

// One step of a fight on the client's screen, where the enemy stands in a red ring and the
// player in a blue one. Shooting taps the enemy when it is in sight; closing in taps the floor
// short of it (a player with a target keeps it, so the one who closes in is the one who does
// not shoot). Without the enemy in sight, the player walks across the middle of the screen,
// where the camera, which leans towards the enemy, shows the way to it. Taps only while the
// flow is in a match, so that none lands on the results that may have replaced it. Returns the
// picture the step looked at.
QImage fightStep(const JourneyClient &client, bool shoot);
