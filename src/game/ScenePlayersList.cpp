/*
 * Shows a centred panel listing the arena's characters with name, flag and health. setup() creates
 * a fixed pool of row tiles once; refresh() then refills them from the arena and layout() places
 * them and hides the spare ones. While the list is shown, updateScene() repeats the refresh at a
 * fixed period, so rows follow players who come, go or lose health. The shown flag and rowsShown
 * together decide which tiles render.
 */
#include "game/ScenePlayersList.h"

#include "engine/CCEngine.h"
#include "engine/CCFrameTime.h"
#include "engine/CCText.h"
#include "game/ArenaKeyControl.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameFlowInterface.h"
#include "game/SceneGameDirevezod.h"
#include "rendering/CCCameraAppUI.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"

#include <cmath>
#include <cstdio>

namespace
{
// Sizes are in view units, of which the view is 100 wide, so the panel takes 70% of the width.
constexpr float ViewWidth = 100.0f;
constexpr float RowHeight = 3.2f;
constexpr float TextShare = 0.7f;
constexpr float PanelWidth = 70.0f;
constexpr float FlagWidth = 4.5f;
constexpr int PanelOrder = 220;
constexpr int RowOrder = 221;
const CCColour White{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

ScenePlayersList::ScenePlayersList(SceneGameDirevezod *arena) : SceneArenaOverlay(arena)
{
}

void ScenePlayersList::setup()
{
    camera->setCameraWidth(ViewWidth, false);
    panel = new CCTile3DButton(this);
    panel->setupTile(PanelWidth, RowHeight);
    panel->setColour(CCColour{0.05f, 0.06f, 0.14f, 0.85f}, false);
    panel->setTileScale(1.0f, false);
    panel->drawOrder = PanelOrder;
    panel->enabled = false;

    title = new CCTile3DButton(this);
    title->setupTextTile("PLAYERS", RowHeight * 0.9f, true, false);
    title->setTextColour(CCColour{1.0f, 0.8f, 0.3f, 1.0f});
    title->setTileScale(1.0f, false);
    title->drawOrder = RowOrder;
    title->enabled = false;

    for (int row = 0; row < maxRows; ++row)
    {
        names[row] = new CCTile3DButton(this);
        names[row]->setText(" ", false, RowHeight * TextShare);
        names[row]->setTextColour(White);
        names[row]->setTileScale(1.0f, false);
        names[row]->drawOrder = RowOrder;
        names[row]->enabled = false;
        flags[row] = new CCTile3DButton(this);
        flags[row]->setTileScale(1.0f, false);
        flags[row]->drawOrder = RowOrder;
        flags[row]->enabled = false;
    }
    // Comes after the tiles exist, because it hides the panel, the title and each row's name and
    // flag.
    setShown(false);
    lockCameraView();
}

void ScenePlayersList::destruct()
{
    if (SceneGameDirevezod *owner = arenaScene())
    {
        // The arena and its key control may each be absent, so both are checked before the list
        // reports that it is going.
        if (owner->keyControl)
        {
            owner->keyControl->playersListGone(this);
        }
    }
    CCSceneAppUI::destruct();
}

// Writes one line: the padded name, a "*" for the local player or a space for others, then the
// health in percent, or OUT at zero health or below.
void ScenePlayersList::rowText(char *out, int size, const char *name, float health, float maxHealth, bool local)
{
    // The name column is 16 characters wide, counted in characters, not bytes, so that names
    // with letters outside ASCII keep the column and are never cut inside a letter.
    constexpr int NameColumn = 16;
    const char *source = name && *name ? name : "?";
    int characters = 0;
    const int bytes = PlayerIdentity::leadingCharacters(source, NameColumn, characters);
    CCText cut;
    cut.setBytes(source, bytes);
    // Pads short names so the health column lines up: a name of 3 characters gets 13 spaces.
    for (; characters < NameColumn; ++characters)
    {
        cut.appendChar(' ');
    }
    if (health <= 0.0f)
    {
        std::snprintf(out, size, "%s%s OUT", cut.buffer, local ? "*" : " ");
        return;
    }
    // Rounds up so that a living player doesn't read 0%: health 0.4 of 100 gives 1%, and 45 of 60
    // gives 75%. A maximum of zero or less gives 0% instead of dividing by it, and values above
    // 100 are capped when printed.
    const int percent = maxHealth > 0.0f ? static_cast<int>(std::ceil(health / maxHealth * 100.0f)) : 0;
    std::snprintf(out, size, "%s%s %3d%%", cut.buffer, local ? "*" : " ", percent > 100 ? 100 : percent);
}

void ScenePlayersList::refresh()
{
    SceneGameDirevezod *owner = arenaScene();
    rowsShown = 0;
    if (!owner)
    {
        return;
    }
    for (int i = 0; i < owner->characters.count() && rowsShown < maxRows; ++i)
    {
        CharacterPlayer *character = owner->characters.get(i);
        // Characters marked for deletion are left out, and so are those without an updater, since
        // the health is read from it.
        if (!character || character->deleteMe > 0 || !character->updater)
        {
            continue;
        }
        // Rows are numbered apart from i, so skipped characters leave no gaps.
        const int row = rowsShown++;
        const char *id = CharacterPlayer::idOf(character);
        GameFlowInterface::PlayerEntry entry;
        const bool known = gGameFlow && gGameFlow->findLeaderboardEntry(id, entry);
        // One name for one player, as the HUD and the boards show it.
        CCText name;
        PlayerIdentity::displayName(name, known ? entry.name.buffer : nullptr, id);
        char text[128];
        rowText(text, sizeof(text), name.buffer, character->updater->health, character->updater->maxHealth,
                character == owner->localPlayer);
        names[row]->setText(text, false, RowHeight * TextShare);

        // Hidden first, because this row may have held another player's flag at the last refresh.
        flags[row]->shouldRender = false;
        CCText path;
        if (known && PlayerIdentity::countryFlagPath(path, entry.countryCode.buffer))
        {
            flags[row]->setupTexturedWidth(FlagWidth, path.buffer);
            flags[row]->shouldRender = shown;
        }
    }
    layout();
}

void ScenePlayersList::layout()
{
    // One row for each player, one for the title and a quarter row of margin at either end. With 4
    // players the height is 5.5 * 3.2 = 17.6, the title sits at 8.8 - 2.4 = 6.4 and the last row
    // at -6.4.
    const float height = (rowsShown + 1.5f) * RowHeight;
    panel->setTileSize(PanelWidth, height);
    panel->setPosition(0.0f, 0.0f, 0.0f);
    const float top = height * 0.5f - RowHeight * 0.75f;
    title->setPosition(0.0f, top, 0.0f);
    for (int row = 0; row < maxRows; ++row)
    {
        const float y = top - (row + 1) * RowHeight;
        names[row]->setPosition(FlagWidth * 0.5f, y, 0.0f);
        flags[row]->setPosition(-PanelWidth * 0.5f + FlagWidth, y, 0.0f);
        names[row]->shouldRender = shown && row < rowsShown;
        // Flags are only hidden here; refresh() turns them on, as it knows which players have one.
        if (row >= rowsShown)
        {
            flags[row]->shouldRender = false;
        }
    }
}

void ScenePlayersList::setShown(bool show)
{
    // Set before refresh(), which reads it to decide what renders.
    shown = show;
    if (panel)
    {
        panel->shouldRender = show;
        title->shouldRender = show;
        if (show)
        {
            sinceRefresh = 0.0f;
            refresh();
        }
        else
        {
            for (int row = 0; row < maxRows; ++row)
            {
                names[row]->shouldRender = false;
                flags[row]->shouldRender = false;
            }
        }
    }
}

bool ScenePlayersList::updateScene(const CCFrameTime *time)
{
    if (shown)
    {
        // A missing frame time adds nothing to the wait.
        sinceRefresh += time ? time->delta : 0.0f;
        if (sinceRefresh >= refreshSeconds)
        {
            sinceRefresh = 0.0f;
            refresh();
        }
    }
    return CCSceneAppUI::updateScene(time);
}

bool ScenePlayersList::touchMoving(CCScreenTouch &, const float[2])
{
    return false;
}

bool ScenePlayersList::touchCameraRotating(float, float)
{
    return false;
}

bool ScenePlayersList::touchReleaseSwipe(CCScreenTouch &)
{
    return false;
}

void ScenePlayersList::lockCameraView()
{
    // Aims the camera at the origin, around which layout() centres the panel.
    camera->targetLookAt.x = 0.0f;
    camera->targetLookAt.y = 0.0f;
    camera->updating = true;
}
