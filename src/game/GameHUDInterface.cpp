/*
 * Stores what the arena reports for each row, plus the timer, banner and notice, without drawing.
 * Calls with a row out of range are ignored. Health and fire events are counted, and a banner
 * plays its sound as it changes.
 */
#include "game/GameHUDInterface.h"

#include "engine/CCScalarHelpers.h"
#include "game/GameSounds.h"

void GameHUDInterface::showPlayer(int row, const char *userID)
{
    if (validRow(row))
    {
        rows[row].userID.set(userID ? userID : "");
        rows[row].shown = true;
    }
}

void GameHUDInterface::hidePlayer(int row)
{
    if (validRow(row))
    {
        rows[row].shown = false;
    }
}

void GameHUDInterface::setHealth(int row, float ratio)
{
    if (!validRow(row))
    {
        return;
    }
    if (ratio >= 0.0f)
    {
        // Ratios above 1 are stored as 1; a negative one skips this and keeps the old health.
        rows[row].health = clampFloat(ratio, 0.0f, 1.0f);
    }
    ++rows[row].healthPulses;
}

void GameHUDInterface::setFire(int row)
{
    if (validRow(row))
    {
        ++rows[row].firePulses;
    }
}

void GameHUDInterface::setCharge(int row, float charge)
{
    if (validRow(row) && charge >= 0.0f)
    {
        rows[row].charge = clampFloat(charge, 0.0f, 1.0f);
    }
}

void GameHUDInterface::setTimer(float seconds)
{
    timer = seconds;
}

void GameHUDInterface::win()
{
    // Repeated calls stay silent while this banner is up; the sound plays again only after another
    // banner has replaced it.
    if (banner != BannerWin)
    {
        GameSounds::play(GameSounds::Win);
    }
    banner = BannerWin;
}

void GameHUDInterface::lose()
{
    if (banner != BannerLose)
    {
        GameSounds::play(GameSounds::Lose);
    }
    banner = BannerLose;
}

void GameHUDInterface::fight()
{
    if (banner != BannerFight)
    {
        GameSounds::play(GameSounds::Fight);
    }
    banner = BannerFight;
}

void GameHUDInterface::showNotice(const char *text)
{
    notice.set(text ? text : "");
}

const char *GameHUDInterface::rowUserID(int row) const
{
    // A hidden row still returns its last id, since hidePlayer() clears only the shown flag.
    if (!validRow(row) || !rows[row].userID.buffer)
    {
        return "";
    }
    return rows[row].userID.buffer;
}
