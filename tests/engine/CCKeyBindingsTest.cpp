// The keys of the game's actions: binding a key swaps or refuses so that no key does two
// actions and no action is left without one, and the keyboard follows a change at once.
#include "engine/CCKeyBindings.h"
#include "engine/CCKeyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using K = CCKeyboard;

std::string keysOf(const CCKeyBindings &b, K::Key action)
{
    return b.formatValue(action);
}

TEST(KeyBindings, BindingSwapsOrRefusesAndKeepsEveryActionAKey)
{
    struct Case
    {
        const char *what;
        K::Key action;
        int slot;
        int code;
        CCKeyBindings::Outcome outcome;
        K::Key other;
        const char *actionKeys; // afterwards
        const char *otherKeys;
    };
    const Case cases[] = {
        {"a free key", K::KeyUp, 0, 'I', CCKeyBindings::Bound, K::KeyUp, "I,UP", "I,UP"},
        {"another action's key", K::KeyUp, 0, 'S', CCKeyBindings::Swapped, K::KeyDown, "S,UP", "W,DOWN"},
        {"the action's other key", K::KeyUp, 0, K::CodeUp, CCKeyBindings::Swapped, K::KeyUp, "UP,W", "UP,W"},
        {"the key it has", K::KeyUp, 1, K::CodeUp, CCKeyBindings::Unchanged, K::KeyUp, "W,UP", "W,UP"},
        {"a second key for shooting", K::KeyFire, 1, 'F', CCKeyBindings::Bound, K::KeyFire, "SPACE,F", "SPACE,F"},
        // Shooting's empty second slot has no key to give back: Tab would leave the players
        // list without one; W leaves walking up its arrow.
        {"another's only key", K::KeyFire, 1, K::CodeTab, CCKeyBindings::RefusedOnlyKey, K::KeyPlayers, "SPACE", "TAB"},
        {"one of another's two", K::KeyFire, 1, 'W', CCKeyBindings::Swapped, K::KeyUp, "SPACE,W", "UP"},
        {"a key without a name", K::KeyUp, 0, K::CodeUnusable, CCKeyBindings::RefusedUnusable, K::KeyUp, "W,UP",
         "W,UP"},
        {"no key", K::KeyUp, 0, K::CodeNone, CCKeyBindings::RefusedUnusable, K::KeyUp, "W,UP", "W,UP"},
    };
    for (const Case &c : cases)
    {
        CCKeyBindings b;
        K::Key other = K::KeyCount;
        EXPECT_EQ(b.bind(c.action, c.slot, c.code, other), c.outcome) << c.what;
        EXPECT_EQ(other, c.other) << c.what;
        EXPECT_EQ(keysOf(b, c.action), c.actionKeys) << c.what;
        EXPECT_EQ(keysOf(b, c.other), c.otherKeys) << c.what;
        EXPECT_TRUE(b.isConsistent()) << c.what;
    }

    CCKeyBindings changed;
    K::Key other;
    changed.bind(K::KeyFire, 0, 'F', other);
    EXPECT_NE(changed, CCKeyBindings());
    changed.resetToDefaults();
    EXPECT_EQ(changed, CCKeyBindings());
}

// Every key has one name, and a name reads back as its key.
TEST(KeyBindings, KeyNamesReadBack)
{
    int named = 0;
    for (int code = 0; code < K::CodeF1 + 12; ++code)
    {
        const char *name = CCKeyBindings::nameOf(code);
        if (!name)
            continue;
        ++named;
        EXPECT_EQ(CCKeyBindings::codeOf(name), code) << name;
        EXPECT_EQ(std::string(name).find_first_of(",= \n"), std::string::npos) << name;
    }
    EXPECT_GT(named, 60);
    EXPECT_EQ(CCKeyBindings::codeOf("NOPE"), K::CodeNone);
    EXPECT_EQ(CCKeyBindings::codeOf(""), K::CodeNone);
    EXPECT_EQ(CCKeyBindings::nameOf(K::CodeUnusable), nullptr);
}

// A key held across a change lets go of the action it pressed; the new key does the action at
// once; a key no action has is still seen by whoever waits for a key.
TEST(KeyBindings, TheKeyboardFollowsAChangeAtOnce)
{
    CCKeyboard keyboard;
    keyboard.keyDown('W');
    EXPECT_TRUE(keyboard.isHeld(K::KeyUp));
    EXPECT_EQ(keyboard.takePresses(K::KeyUp), 1);
    EXPECT_EQ(keyboard.takeKeyPress(), 'W');

    CCKeyBindings rebound;
    K::Key other;
    ASSERT_EQ(rebound.bind(K::KeyDown, 0, 'W', other), CCKeyBindings::Swapped);
    keyboard.setBindings(rebound);
    keyboard.keyUp('W');
    EXPECT_FALSE(keyboard.isHeld(K::KeyUp)) << "the release went to the wrong action";
    EXPECT_FALSE(keyboard.isHeld(K::KeyDown));

    keyboard.keyDown('W');
    EXPECT_TRUE(keyboard.isHeld(K::KeyDown));
    keyboard.keyDown(K::CodeDown); // both keys of walking down, one let go: still held
    keyboard.keyUp('W');
    EXPECT_TRUE(keyboard.isHeld(K::KeyDown));
    keyboard.keyUp(K::CodeDown);
    EXPECT_FALSE(keyboard.isHeld(K::KeyDown));

    keyboard.endFrame();
    keyboard.keyDown(K::CodeUnusable);
    keyboard.keyDown('Q');
    EXPECT_EQ(keyboard.takeKeyPress(), K::CodeUnusable); // the first of the frame
    EXPECT_EQ(keyboard.takeKeyPress(), K::CodeNone);
    for (int key = 0; key < K::KeyCount; ++key)
        EXPECT_EQ(keyboard.takePresses(static_cast<K::Key>(key)), 0) << key;
}
} // namespace
