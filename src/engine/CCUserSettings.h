#pragma once

#include "engine/CCKeyBindings.h"

#include <string>

class CCText;

// What the player sets on the settings screen, kept in one small file in the cache,
// "cache/settings", as "name=value" lines (written to a temporary name and renamed). A missing
// or damaged file gives the defaults and one warning line. The key of each action is a line
// of its own ("key_walk_up=W,UP"): a damaged or unknown one gives that action its default
// keys (all of them the defaults when the result would clash) with one warning line, and
// leaves the rest of the file good; a file without them has the default keys. The environment variables
// KORVELIN_EFFECTS_VOLUME, KORVELIN_MUSIC_VOLUME (0 to 1) and KORVELIN_MUTE_UNFOCUSED (0 or 1)
// win over the file. The window mode is not here: the "windowed" marker keeps it.
class CCUserSettings
{
public:
    static constexpr const char *fileName = "settings";
    static constexpr float volumeStep = 0.1f;

    float effectsVolume = 0.8f;
    float musicVolume = 0.5f;
    bool muteUnfocused = true;
    CCKeyBindings keys;

    // Reads the file (and the environment over it); false when the defaults had to be used.
    bool load();
    // Writes the file; false when it could not be written.
    bool save() const;
    // Parses the file's text into the fields; false (fields untouched) when it is damaged.
    // Key lines that fell back to their defaults are named in fallenBackKeys.
    bool parse(const char *text, int length);
    std::string fallenBackKeys;
    // The file's text.
    void format(CCText &out) const;

    // Sends the volumes to the sound output, muted while the window is unfocused if asked,
    // and the keys to the keyboard.
    void apply() const;
    // Once a frame: follows the window's focus.
    void followFocus();

    // The settings of this run, loaded by the application at start.
    static CCUserSettings &current();

private:
    void applyEnvironment();
    bool mutedForFocus = false;
};
