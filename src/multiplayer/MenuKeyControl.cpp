/*
 * Turns key presses into menu actions for the game flow. Each update() stands back while the
 * settings overlay is open, then collects the presses and picks one path: start from the idle
 * screen, close the help card, or drive the play menu. In the menu, characters switch first, then
 * the highlight moves, and Return acts on the tile highlighted last. The highlight is kept both as
 * an index and as a tile pointer, because the tiles belong to a screen that can go away.
 */
#include "multiplayer/MenuKeyControl.h"

#include "engine/CCAudio.h"
#include "engine/CCKeyboard.h"
#include "frontend/ScenePlayScreen.h"
#include "multiplayer/ScenePlayManager.h"
#include "ui/CCTile3DButton.h"

MenuKeyControl::MenuKeyControl(ScenePlayManager &flow) : flow(flow)
{
}

void MenuKeyControl::update()
{
    if (flow.menus.playScreen && flow.menus.playScreen->settingsScene)
    {
        return; // the settings overlay reads the keys itself
    }
    const int up = gKeyboard.takePresses(CCKeyboard::KeyUp);
    const int down = gKeyboard.takePresses(CCKeyboard::KeyDown);
    const int left = gKeyboard.takePresses(CCKeyboard::KeyLeft);
    const int right = gKeyboard.takePresses(CCKeyboard::KeyRight);
    const int enter = gKeyboard.takePresses(CCKeyboard::KeyEnter);
    const int space = gKeyboard.takePresses(CCKeyboard::KeyFire);

    ScenePlayScreen *screen = flow.menus.playScreen;
    const bool menuShown = flow.state() == FlowState::Menu && screen && screen->menuTiles.count() > 0;
    if (!menuShown)
    {
        // Only the tile is dropped; highlightIndex stays, so the menu comes back with the same
        // position highlighted.
        setHighlight(nullptr);
        if (flow.state() == FlowState::Idle && (enter > 0 || space > 0))
        {
            flow.startFromIdle();
        }
        return;
    }
    if (flow.lines.helpOverlay)
    {
        if (enter > 0)
        {
            flow.hideHelp();
        }
        return;
    }
    for (int i = 0; i < left; ++i)
    {
        flow.switchCharacter(-1);
    }
    for (int i = 0; i < right; ++i)
    {
        flow.switchCharacter(1);
    }
    // Runs even when the sum is 0, so the highlight appears as soon as the menu is shown.
    moveHighlight(down - up);
    if (enter > 0 && highlightTile && highlightTile->enabled)
    {
        if (gAudio)
        {
            gAudio->playEffect(CCTile3DButton::tapSoundPath, nullptr);
        }
        highlightTile->fireReleasedCallbacks();
    }
}

void MenuKeyControl::moveHighlight(int steps)
{
    const CCTypedList<CCTile3DButton> &tiles = flow.menus.playScreen->menuTiles;
    // The second modulo keeps a step up from the first tile in range: with 4 tiles, index 0 and
    // steps -1 give -1, then 3. An empty list would divide by zero, which is why update() checks
    // count() first.
    highlightIndex = ((highlightIndex + steps) % tiles.count() + tiles.count()) % tiles.count();
    setHighlight(tiles.get(highlightIndex));
}

void MenuKeyControl::setHighlight(CCTile3DButton *tile)
{
    if (tile == highlightTile)
    {
        return;
    }
    // The old tile may be gone with its screen; only a tile still in the menu is touched.
    if (highlightTile && flow.menus.playScreen && flow.menus.playScreen->menuTiles.contains(highlightTile))
    {
        highlightTile->setTileScale(1.0f, true);
    }
    highlightTile = tile;
    if (highlightTile)
    {
        highlightTile->setTileScale(highlightScale, true);
    }
}
