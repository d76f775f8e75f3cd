#pragma once

#include "engine/CCKeyboard.h"

#include <string>

// Which keys do each of the game's actions: up to two each, either one works. The player
// changes them on the settings screen; the settings file keeps them as one line per action,
// "key_walk_up=W,UP", by the key names below. No key does two actions and every action
// keeps at least one key, so a change that would break either is a swap or is refused.
class CCKeyBindings
{
public:
    static constexpr int SlotCount = 2;

    // What a bind() did.
    enum Outcome
    {
        Bound,           // the key was free
        Swapped,         // the key did another action (or the other slot), which got the old key
        Unchanged,       // the key was there already
        RefusedUnusable, // a key without a name here (or none)
        RefusedOnlyKey,  // it is the only key of another action, and there is no old key to give it
    };

    CCKeyBindings(); // the defaults

    // The key of an action's slot, or CCKeyboard::CodeNone.
    int key(CCKeyboard::Key action, int slot) const;
    // The action a key does; false when it does none.
    bool actionOf(int code, CCKeyboard::Key &action) const;
    // Puts the key into the action's slot. When another action had it, that one gets the old
    // key instead (`other` names it).
    Outcome bind(CCKeyboard::Key action, int slot, int code, CCKeyboard::Key &other);
    void resetToDefaults();
    bool operator==(const CCKeyBindings &that) const;
    bool operator!=(const CCKeyBindings &that) const { return !(*this == that); }
    // No key twice and every action with a key.
    bool isConsistent() const;

    // The settings file's name of an action's line ("key_walk_up") and its shown title
    // ("WALK UP").
    static const char *settingName(CCKeyboard::Key action);
    static const char *title(CCKeyboard::Key action);
    // The action of a settings line name; false for a name no action has.
    static bool actionOfSetting(const std::string &name, CCKeyboard::Key &action);
    // Reads a line's value ("W,UP"): one or two known, different key names. False (the
    // action untouched) for anything else.
    bool parseValue(CCKeyboard::Key action, const std::string &value);
    // The line's value for the action.
    std::string formatValue(CCKeyboard::Key action) const;

    // A key's shown and written name ("W", "SPACE", "UP"); null for a key without one.
    static const char *nameOf(int code);
    // The key of a name; CCKeyboard::CodeNone for an unknown name.
    static int codeOf(const std::string &name);

private:
    int keys[CCKeyboard::KeyCount][SlotCount];
};
