// The menus by keys: the idle screen, the character arrows, the highlight and Return.
#include "FlowTestWorld.h"

#include "engine/CCFileManager.h"
#include "engine/CCKeyBindings.h"
#include "engine/CCKeyboard.h"
#include "engine/CCText.h"
#include "engine/CCUserSettings.h"
#include "frontend/ScenePlayScreen.h"
#include "frontend/SceneSettings.h"
#include "game/CharacterPlayer.h"
#include "game/SceneGameDeathmatch.h"
#include "multiplayer/SceneTanksManager.h"
#include "ui/CCTile3DButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
void tap(GameTestWorld &world, CCKeyboard::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
    {
        gKeyboard.press(key);
        gKeyboard.release(key);
        world.step();
        gKeyboard.endFrame();
    }
}

TEST(MenuKeys, ReturnStartsArrowsChooseAndTheHighlightedButtonIsPressed)
{
    gKeyboard.endFrame();
    FlowTestWorld<SceneTanksManager> w;
    SceneTanksManager *flow = w.flow;
    ASSERT_EQ(flow->state(), FlowState::Idle);
    tap(w.world, CCKeyboard::KeyDown); // nothing to move on the idle screen
    EXPECT_EQ(flow->state(), FlowState::Idle);
    tap(w.world, CCKeyboard::KeyEnter);
    ASSERT_EQ(flow->state(), FlowState::Menu);
    w.world.step();
    ScenePlayScreen *screen = flow->menus.playScreen;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(flow->menuKeys.highlighted(), screen->practiceTile);

    const std::string first = flow->characterType.buffer;
    tap(w.world, CCKeyboard::KeyRight);
    EXPECT_NE(std::string(flow->characterType.buffer), first);
    tap(w.world, CCKeyboard::KeyLeft);
    EXPECT_EQ(std::string(flow->characterType.buffer), first);

    // Down twice: past the leaderboards to the help button; Return opens and closes its card.
    tap(w.world, CCKeyboard::KeyDown, 2);
    EXPECT_EQ(flow->menuKeys.highlighted(), screen->helpTile);
    w.world.stepSeconds(0.5f);
    ASSERT_NE(screen->helpTile->scale, nullptr);
    EXPECT_NEAR(screen->helpTile->scale->x, MenuKeyControl::highlightScale, 0.01f);
    EXPECT_NEAR(screen->practiceTile->scale->x, 1.0f, 0.01f);
    tap(w.world, CCKeyboard::KeyEnter);
    EXPECT_NE(flow->lines.helpOverlay, nullptr);
    tap(w.world, CCKeyboard::KeyEnter);
    EXPECT_EQ(flow->lines.helpOverlay, nullptr);

    // Up wraps: from the first button to the last, then back down to practice.
    tap(w.world, CCKeyboard::KeyUp, 4);
    EXPECT_EQ(flow->menuKeys.highlighted(), screen->menuTiles.get(screen->menuTiles.count() - 1));
    tap(w.world, CCKeyboard::KeyDown, 2);
    ASSERT_EQ(flow->menuKeys.highlighted(), screen->practiceTile);
    tap(w.world, CCKeyboard::KeyEnter);
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.5f);
    EXPECT_NE(flow->arena(), nullptr);
    EXPECT_EQ(flow->menuKeys.highlighted(), nullptr); // the menu is gone
}
} // namespace

namespace
{
// A key as the window passes it: down and up within one frame.
void pressKey(GameTestWorld &world, int code)
{
    gKeyboard.keyDown(code);
    gKeyboard.keyUp(code);
    world.step();
    gKeyboard.endFrame();
}

// Rebinding in the overlay by keys: the chosen row waits for the new key, which works at once
// in the menu and is saved; a key of another action is swapped, another's only key refused,
// Backspace keeps the old key, and the defaults row puts every key back.
TEST(SettingsKeys, AKeyIsReboundSwappedOrRefusedAndTheDefaultsComeBack)
{
    gKeyboard.releaseAll();
    gKeyboard.endFrame();
    FlowTestWorld<SceneTanksManager> w;
    CCText own;
    const int ownLength = CCFileManager::readCachedFile(CCUserSettings::fileName, own);
    CCUserSettings &settings = CCUserSettings::current();
    settings = CCUserSettings();
    settings.apply();
    tap(w.world, CCKeyboard::KeyEnter);
    ScenePlayScreen *screen = w.flow->menus.playScreen;
    ASSERT_NE(screen, nullptr);
    screen->settingsTile->fireReleasedCallbacks();
    w.world.step();
    SceneSettings *overlay = screen->settingsScene;
    ASSERT_NE(overlay, nullptr);

    const auto saved = [] {
        CCText text;
        return CCFileManager::readCachedFile(CCUserSettings::fileName, text) > 0 ? std::string(text.buffer)
                                                                                 : std::string();
    };
    // Down to "walk up", Return, then I.
    tap(w.world, CCKeyboard::KeyDown, SceneSettings::RowKeysFirst + CCKeyboard::KeyUp);
    tap(w.world, CCKeyboard::KeyEnter);
    EXPECT_TRUE(overlay->isWaitingForKey());
    pressKey(w.world, 'I');
    EXPECT_FALSE(overlay->isWaitingForKey());
    EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyUp), "I,UP");
    EXPECT_EQ(gKeyboard.bindings(), settings.keys);
    EXPECT_NE(saved().find("key_walk_up=I,UP\n"), std::string::npos) << saved();

    // Walking down takes I: walking up gets its S.
    tap(w.world, CCKeyboard::KeyDown);
    tap(w.world, CCKeyboard::KeyEnter);
    pressKey(w.world, 'I');
    EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyDown), "I,DOWN");
    EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyUp), "S,UP");
    EXPECT_NE(overlay->statusText().find("SWAPPED: WALK UP TOOK S"), std::string::npos) << overlay->statusText();

    // Shooting's empty second key cannot take Tab, the players list's only key.
    tap(w.world, CCKeyboard::KeyDown, CCKeyboard::KeyFire - CCKeyboard::KeyDown);
    tap(w.world, CCKeyboard::KeyRight);
    tap(w.world, CCKeyboard::KeyEnter);
    pressKey(w.world, CCKeyboard::CodeTab);
    EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyPlayers), "TAB");
    EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyFire), "SPACE");
    EXPECT_EQ(overlay->statusText().rfind("REFUSED", 0), 0u) << overlay->statusText();
    // A key without a name is refused too; Backspace while waiting keeps the old key.
    tap(w.world, CCKeyboard::KeyEnter);
    pressKey(w.world, CCKeyboard::CodeUnusable);
    EXPECT_EQ(overlay->statusText().rfind("REFUSED", 0), 0u) << overlay->statusText();
    tap(w.world, CCKeyboard::KeyEnter);
    EXPECT_TRUE(overlay->handleBackButton());
    EXPECT_TRUE(overlay->open);
    EXPECT_FALSE(overlay->isWaitingForKey());
    EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyFire), "SPACE");

    // The new keys step through the menu at once, and the old one no longer does.
    EXPECT_TRUE(overlay->handleBackButton());
    w.world.stepSeconds(1.0f);
    ASSERT_EQ(screen->settingsScene, nullptr);
    ASSERT_EQ(w.flow->menuKeys.highlighted(), screen->practiceTile);
    pressKey(w.world, 'I');
    EXPECT_NE(w.flow->menuKeys.highlighted(), screen->practiceTile) << "I did not step down";
    pressKey(w.world, 'S');
    EXPECT_EQ(w.flow->menuKeys.highlighted(), screen->practiceTile) << "S did not step up";
    pressKey(w.world, 'W');
    EXPECT_EQ(w.flow->menuKeys.highlighted(), screen->practiceTile) << "W still walks";

    // The defaults row, reached with the new keys.
    screen->settingsTile->fireReleasedCallbacks();
    w.world.step();
    overlay = screen->settingsScene;
    ASSERT_NE(overlay, nullptr);
    for (int row = 0; row < SceneSettings::RowDefaultKeys; ++row)
        pressKey(w.world, 'I');
    ASSERT_EQ(overlay->selected, SceneSettings::RowDefaultKeys);
    tap(w.world, CCKeyboard::KeyEnter);
    EXPECT_EQ(settings.keys, CCKeyBindings());
    EXPECT_EQ(gKeyboard.bindings(), CCKeyBindings());
    EXPECT_NE(saved().find("key_walk_up=W,UP\nkey_walk_down=S,DOWN\n"), std::string::npos) << saved();

    overlay->close();
    w.world.stepSeconds(1.0f);
    settings = CCUserSettings();
    settings.apply();
    if (ownLength >= 0)
    {
        CCFileManager::saveCachedFile(CCUserSettings::fileName, own.buffer, ownLength);
    }
    else
    {
        CCFileManager::deleteCachedFile(CCUserSettings::fileName);
    }
}
} // namespace

namespace
{
int countContaining(const std::vector<std::string> &scripts, const char *text)
{
    int n = 0;
    for (const std::string &script : scripts)
    {
        n += script.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Online, through the real connection to the page: a walk held for three seconds sends a
// few location orders a second as gotoLocation calls (the same a tap sends), and the stop.
TEST(KeyWalkOnline, AHeldWalkReachesThePageAsBoundedLocationOrders)
{
    gKeyboard.releaseAll();
    gKeyboard.endFrame();
    FlowTestWorld<SceneTanksManager> w;
    w.logIn();
    w.flow->startFromIdle();
    w.loadOnline("g1");
    auto *arena = dynamic_cast<SceneGameDeathmatch *>(w.flow->arena());
    ASSERT_NE(arena, nullptr);
    w.update(R"({"addPlayer":"me.1","playerType":"tank","health":100,"location":"-0.5,0,0"})");
    w.update(R"({"addPlayer":"op","playerType":"soldier","health":100,"location":"0.5,0,-1","timer":90})");
    ASSERT_TRUE(w.world.stepUntil(15.0f, [&] { return arena->isFighting(); }));
    w.sent();

    gKeyboard.press(CCKeyboard::KeyRight);
    w.world.stepSeconds(3.0f);
    gKeyboard.release(CCKeyboard::KeyRight);
    w.world.stepSeconds(1.0f);
    const std::vector<std::string> scripts = w.sent();
    const int orders = countContaining(scripts, "gotoLocation");
    EXPECT_GE(orders, 9);  // one at once, one every 0.3 s, the stop
    EXPECT_LE(orders, 12); // never more than about four a second
    EXPECT_GT(arena->localPlayer->position.x, -0.5f * arena->halfWidth + 40.0f);
    gKeyboard.endFrame();
}
} // namespace

namespace
{
// The settings overlay by keys: a volume step applies and is saved at once, a switch flips,
// and Backspace closes it; the menu's keys wait while it is open.
TEST(SettingsKeys, ChangesApplyAtOnceAreSavedAndBackspaceCloses)
{
    gKeyboard.releaseAll();
    gKeyboard.endFrame();
    FlowTestWorld<SceneTanksManager> w;
    // Its cache is the run directory's: a player's own file there is put back at the end.
    CCText own;
    const int ownLength = CCFileManager::readCachedFile(CCUserSettings::fileName, own);
    tap(w.world, CCKeyboard::KeyEnter);
    ASSERT_EQ(w.flow->state(), FlowState::Menu);
    ScenePlayScreen *screen = w.flow->menus.playScreen;
    ASSERT_NE(screen->settingsTile, nullptr);
    EXPECT_TRUE(screen->menuTiles.contains(screen->settingsTile));

    CCUserSettings &settings = CCUserSettings::current();
    settings = CCUserSettings();
    screen->settingsTile->fireReleasedCallbacks();
    w.world.step();
    SceneSettings *overlay = screen->settingsScene;
    ASSERT_NE(overlay, nullptr);

    CCText saved;
    tap(w.world, CCKeyboard::KeyRight); // effects up a step
    EXPECT_NEAR(settings.effectsVolume, 0.9f, 1e-4f);
    ASSERT_GT(CCFileManager::readCachedFile(CCUserSettings::fileName, saved), 0);
    EXPECT_NE(std::string(saved.buffer).find("effects_volume=0.90"), std::string::npos);

    const std::string character = w.flow->characterType.buffer;
    const CCTile3DButton *highlight = w.flow->menuKeys.highlighted();
    tap(w.world, CCKeyboard::KeyDown, 2); // to "mute when away": the menu's highlight stays put
    EXPECT_EQ(w.flow->menuKeys.highlighted(), highlight);
    tap(w.world, CCKeyboard::KeyEnter);
    EXPECT_FALSE(settings.muteUnfocused);
    tap(w.world, CCKeyboard::KeyLeft);
    EXPECT_TRUE(settings.muteUnfocused);
    EXPECT_EQ(std::string(w.flow->characterType.buffer), character); // left was the overlay's

    EXPECT_TRUE(overlay->handleBackButton());
    w.world.stepSeconds(1.0f);
    EXPECT_EQ(screen->settingsScene, nullptr);
    settings = CCUserSettings();
    if (ownLength >= 0)
    {
        CCFileManager::saveCachedFile(CCUserSettings::fileName, own.buffer, ownLength);
    }
    else
    {
        CCFileManager::deleteCachedFile(CCUserSettings::fileName);
    }
}
} // namespace
