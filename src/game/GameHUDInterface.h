#pragma once

#include "engine/CCText.h"

// What the arena asks of its in-game HUD. Row 0 is the local player, row 1 the opponent the
// player is fighting. This base keeps the values the arena sets (which rows show whom, the last
// health ratio and charge per row, the timer and the banner) and draws nothing: it is the HUD of
// a headless arena, and the state the drawn HUD scene builds on.
class GameHUDInterface
{
public:
    enum Banner
    {
        BannerNone,
        BannerFight,
        BannerWin,
        BannerLose,
    };
    static constexpr int rowCount = 2;

    virtual ~GameHUDInterface() = default;

    virtual void showPlayer(int row, const char *userID);
    // The row's userID stays as it was.
    virtual void hidePlayer(int row);
    // A negative ratio only pulses the health icon.
    virtual void setHealth(int row, float ratio);
    // A shot was fired.
    virtual void setFire(int row);
    // The total charge in [0, 1]; negative leaves it unchanged.
    virtual void setCharge(int row, float charge);
    virtual void setTimer(float seconds);
    virtual void win();
    virtual void lose();
    virtual void fight();
    // A line that stays in the middle of the screen (empty: none), telling the player what
    // the result means for them.
    virtual void showNotice(const char *text);

    // The player a row shows ("" when none): the arena compares row 1's with an enemy's id.
    const char *rowUserID(int row) const;

    struct Row
    {
        CCText userID;
        bool shown = false;
        float health = 1.0f;
        float charge = 0.0f;
        int healthPulses = 0;
        int firePulses = 0;
    };
    Row rows[rowCount];
    float timer = 0.0f;
    Banner banner = BannerNone;
    CCText notice;

protected:
    static bool validRow(int row) { return row >= 0 && row < rowCount; }
};
