/*
 * Keeps two key codes per action and converts them to and from settings text. One constant table
 * pairs key codes with written names, the other gives each action its setting name, title and
 * default keys. The object starts from the defaults, then changes through bind(), which trades
 * keys between actions, or parseValue(), which replaces one action's keys without looking at the
 * others. After parsing, isConsistent() tells whether the table as a whole still holds no
 * duplicate and no action without a key.
 */
#include "engine/CCKeyBindings.h"

#include <cstring>

namespace
{
using Key = CCKeyboard::Key;

// Pairs a key code with its written name. Lookups scan the table in either direction, so codes and
// names must both stay unique; a code missing here cannot be bound or parsed.
struct KeyName
{
    int code;
    const char *name;
};

// Every key that can be bound. Names are single words of capitals and digits, so that a
// settings line splits on its commas and the menu's font draws them.
const KeyName KeyNames[] = {
    {'A', "A"},
    {'B', "B"},
    {'C', "C"},
    {'D', "D"},
    {'E', "E"},
    {'F', "F"},
    {'G', "G"},
    {'H', "H"},
    {'I', "I"},
    {'J', "J"},
    {'K', "K"},
    {'L', "L"},
    {'M', "M"},
    {'N', "N"},
    {'O', "O"},
    {'P', "P"},
    {'Q', "Q"},
    {'R', "R"},
    {'S', "S"},
    {'T', "T"},
    {'U', "U"},
    {'V', "V"},
    {'W', "W"},
    {'X', "X"},
    {'Y', "Y"},
    {'Z', "Z"},
    {'0', "0"},
    {'1', "1"},
    {'2', "2"},
    {'3', "3"},
    {'4', "4"},
    {'5', "5"},
    {'6', "6"},
    {'7', "7"},
    {'8', "8"},
    {'9', "9"},
    {' ', "SPACE"},
    {',', "COMMA"},
    {'.', "PERIOD"},
    {'/', "SLASH"},
    {';', "SEMICOLON"},
    {'\'', "QUOTE"},
    {'[', "LBRACKET"},
    {']', "RBRACKET"},
    {'-', "MINUS"},
    {'=', "EQUALS"},
    {'`', "BACKQUOTE"},
    {'\\', "BACKSLASH"},
    {CCKeyboard::CodeUp, "UP"},
    {CCKeyboard::CodeDown, "DOWN"},
    {CCKeyboard::CodeLeft, "LEFT"},
    {CCKeyboard::CodeRight, "RIGHT"},
    {CCKeyboard::CodeTab, "TAB"},
    {CCKeyboard::CodeReturn, "RETURN"},
    {CCKeyboard::CodeEnter, "ENTER"},
    {CCKeyboard::CodeShift, "SHIFT"},
    {CCKeyboard::CodeControl, "CONTROL"},
    {CCKeyboard::CodeInsert, "INSERT"},
    {CCKeyboard::CodeDelete, "DELETE"},
    {CCKeyboard::CodeHome, "HOME"},
    {CCKeyboard::CodeEnd, "END"},
    {CCKeyboard::CodePageUp, "PAGEUP"},
    {CCKeyboard::CodePageDown, "PAGEDOWN"},
    {CCKeyboard::CodeF1, "F1"},
    {CCKeyboard::CodeF1 + 1, "F2"},
    {CCKeyboard::CodeF1 + 2, "F3"},
    {CCKeyboard::CodeF1 + 3, "F4"},
    {CCKeyboard::CodeF1 + 4, "F5"},
    {CCKeyboard::CodeF1 + 5, "F6"},
    {CCKeyboard::CodeF1 + 6, "F7"},
    {CCKeyboard::CodeF1 + 7, "F8"},
    {CCKeyboard::CodeF1 + 8, "F9"},
    {CCKeyboard::CodeF1 + 9, "F10"},
    {CCKeyboard::CodeF1 + 10, "F11"},
    {CCKeyboard::CodeF1 + 11, "F12"},
};

struct Action
{
    const char *setting;
    const char *title;
    // CodeNone marks an unused slot and comes second, because a lone key belongs in the first
    // slot.
    int defaults[CCKeyBindings::SlotCount];
};

// In the order of CCKeyboard::Key.
const Action Actions[CCKeyboard::KeyCount] = {
    {"key_walk_up", "WALK UP", {'W', CCKeyboard::CodeUp}},
    {"key_walk_down", "WALK DOWN", {'S', CCKeyboard::CodeDown}},
    {"key_walk_left", "WALK LEFT", {'A', CCKeyboard::CodeLeft}},
    {"key_walk_right", "WALK RIGHT", {'D', CCKeyboard::CodeRight}},
    {"key_shoot", "SHOOT", {' ', CCKeyboard::CodeNone}},
    {"key_players", "PLAYERS", {CCKeyboard::CodeTab, CCKeyboard::CodeNone}},
    {"key_choose", "CHOOSE", {CCKeyboard::CodeReturn, CCKeyboard::CodeEnter}},
};

// KeyCount is itself a Key value, so it has to be turned away before it indexes a table.
bool validAction(Key action)
{
    return action >= 0 && action < CCKeyboard::KeyCount;
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < CCKeyBindings::SlotCount;
}
} // namespace

CCKeyBindings::CCKeyBindings()
{
    resetToDefaults();
}

void CCKeyBindings::resetToDefaults()
{
    for (int action = 0; action < CCKeyboard::KeyCount; ++action)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            keys[action][slot] = Actions[action].defaults[slot];
        }
    }
}

int CCKeyBindings::key(Key action, int slot) const
{
    return validAction(action) && validSlot(slot) ? keys[action][slot] : CCKeyboard::CodeNone;
}

// Scans actions in enum order and the slots within them, so the first holder wins if a key appears
// twice; isConsistent() relies on that. The output is left unset when nothing matches.
bool CCKeyBindings::actionOf(int code, Key &action) const
{
    // Empty slots hold CodeNone too, so without this check the first unused slot would pass for a
    // match.
    if (code == CCKeyboard::CodeNone)
    {
        return false;
    }
    for (int a = 0; a < CCKeyboard::KeyCount; ++a)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            if (keys[a][slot] == code)
            {
                action = static_cast<Key>(a);
                return true;
            }
        }
    }
    return false;
}

// Handles a free key first, then a key that some slot already has, which changes hands by
// exchange. A refused or unchanged call leaves the table as it was. Putting S into slot 0 of WALK
// UP under the defaults gives WALK UP S,UP and WALK DOWN W,DOWN, and returns Swapped with other
// set to KeyDown.
CCKeyBindings::Outcome CCKeyBindings::bind(Key action, int slot, int code, Key &other)
{
    other = action;
    // CodeNone has no name, so bind() cannot clear a slot, and the search below never matches an
    // empty one.
    if (!validAction(action) || !validSlot(slot) || !nameOf(code))
    {
        return RefusedUnusable;
    }
    const int old = keys[action][slot];
    if (old == code)
    {
        return Unchanged;
    }
    int otherSlot = -1;
    for (int a = 0; a < CCKeyboard::KeyCount && otherSlot < 0; ++a)
    {
        for (int s = 0; s < SlotCount; ++s)
        {
            if (keys[a][s] == code)
            {
                other = static_cast<Key>(a);
                otherSlot = s;
                break;
            }
        }
    }
    if (otherSlot < 0)
    {
        // Into the first free slot: the second one only when the first is taken.
        keys[action][slot == 1 && keys[action][0] == CCKeyboard::CodeNone ? 0 : slot] = code;
        return Bound;
    }
    // A swap within one action cannot cost it a key, so it skips this test. With the defaults, W
    // into SHOOT's second slot passes since WALK UP keeps UP, while TAB is refused because PLAYERS
    // has nothing else.
    if (other != action && old == CCKeyboard::CodeNone)
    {
        // The other action would give its key away for nothing: only when it keeps another.
        bool keepsOne = false;
        for (int s = 0; s < SlotCount; ++s)
        {
            keepsOne = keepsOne || (s != otherSlot && keys[other][s] != CCKeyboard::CodeNone);
        }
        if (!keepsOne)
        {
            return RefusedOnlyKey;
        }
    }
    keys[other][otherSlot] = old;
    keys[action][slot] = code;
    // An emptied first slot takes the second key, as the settings file would read it back.
    if (keys[other][0] == CCKeyboard::CodeNone)
    {
        keys[other][0] = keys[other][1];
        keys[other][1] = CCKeyboard::CodeNone;
    }
    return Swapped;
}

bool CCKeyBindings::operator==(const CCKeyBindings &that) const
{
    return std::memcmp(keys, that.keys, sizeof(keys)) == 0;
}

bool CCKeyBindings::isConsistent() const
{
    for (int a = 0; a < CCKeyboard::KeyCount; ++a)
    {
        bool any = false;
        for (int s = 0; s < SlotCount; ++s)
        {
            const int code = keys[a][s];
            if (code == CCKeyboard::CodeNone)
            {
                continue;
            }
            any = true;
            Key holder;
            // The first holder of the code must be this very slot's action, and only once in it.
            if (!actionOf(code, holder) || holder != a || (s == 1 && keys[a][0] == code))
            {
                return false;
            }
        }
        if (!any)
        {
            return false;
        }
    }
    return true;
}

const char *CCKeyBindings::settingName(Key action)
{
    return validAction(action) ? Actions[action].setting : "";
}

const char *CCKeyBindings::title(Key action)
{
    return validAction(action) ? Actions[action].title : "";
}

bool CCKeyBindings::actionOfSetting(const std::string &name, Key &action)
{
    for (int a = 0; a < CCKeyboard::KeyCount; ++a)
    {
        if (name == Actions[a].setting)
        {
            action = static_cast<Key>(a);
            return true;
        }
    }
    return false;
}

// Collects the names in a local array and copies them only after the whole value has passed, which
// keeps the old keys on failure. Matching is exact: "w" or "W, UP" fails, as does "W,", whose
// second name is empty. A key that another action holds is accepted here.
bool CCKeyBindings::parseValue(Key action, const std::string &value)
{
    if (!validAction(action))
    {
        return false;
    }
    int parsed[SlotCount] = {CCKeyboard::CodeNone, CCKeyboard::CodeNone};
    size_t start = 0;
    for (int slot = 0;; ++slot)
    {
        const size_t comma = value.find(',', start);
        const std::string name = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Must come before the write below, which would otherwise run past the array on a third
        // name.
        if (slot == SlotCount)
        {
            return false; // more names than slots
        }
        parsed[slot] = codeOf(name);
        if (parsed[slot] == CCKeyboard::CodeNone)
        {
            return false;
        }
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    // A single name leaves parsed[1] at CodeNone while parsed[0] is a real key, so only a repeated
    // name such as "W,W" ends here.
    if (parsed[0] == parsed[1])
    {
        return false;
    }
    for (int slot = 0; slot < SlotCount; ++slot)
    {
        keys[action][slot] = parsed[slot];
    }
    return true;
}

// Skips empty slots, so there is no stray comma and parseValue() can read back the line of any
// action that has a key.
std::string CCKeyBindings::formatValue(Key action) const
{
    std::string value;
    for (int slot = 0; slot < SlotCount; ++slot)
    {
        const char *name = nameOf(key(action, slot));
        if (name)
        {
            value += value.empty() ? "" : ",";
            value += name;
        }
    }
    return value;
}

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char *CCKeyBindings::nameOf(int code)
{
    for (const KeyName &entry : KeyNames)
    {
        if (entry.code == code)
        {
            return entry.name;
        }
    }
    return nullptr;
}

int CCKeyBindings::codeOf(const std::string &name)
{
    for (const KeyName &entry : KeyNames)
    {
        if (name == entry.name)
        {
            return entry.code;
        }
    }
    return CCKeyboard::CodeNone;
}
