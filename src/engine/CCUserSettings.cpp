#include "engine/CCUserSettings.h"

#include "engine/CCAudio.h"
#include "engine/CCFileManager.h"
#include "engine/CCKeyboard.h"
#include "engine/CCText.h"
#include "engine/CCWindowState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int kMaxFileSize = 4096; // a settings file is a few lines; anything larger is not one

bool parseVolume(const std::string &text, float &out)
{
    char *end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0f || value > 1.0f)
    {
        return false;
    }
    out = value;
    return true;
}

bool parseSwitch(const std::string &text, bool &out)
{
    if (text == "0" || text == "1")
    {
        out = text == "1";
        return true;
    }
    return false;
}

// Names of the key lines that fell back to their defaults, for the one warning line.
void noteFallBack(std::string &fellBack, const std::string &name)
{
    fellBack += fellBack.empty() ? "" : ", ";
    fellBack += name;
}

// One line of the file without its line end; start moves past it.
std::string takeLine(const std::string &all, size_t &start)
{
    size_t end = all.find('\n', start);
    if (end == std::string::npos)
    {
        end = all.size();
    }
    std::string line = all.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
    {
        line.pop_back();
    }
    return line;
}

// Reads one "name=value" line into parsed and marks which of the three it set. False for a line
// without "=" or a value out of range. A bad key line costs only its own action's keys: its
// name goes to fellBack and the line is not an error.
bool readSetting(const std::string &line, CCUserSettings &parsed, bool seen[3], std::string &fellBack)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
    {
        return false;
    }
    const std::string name = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (name == "effects_volume")
    {
        seen[0] = true;
        return parseVolume(value, parsed.effectsVolume);
    }
    if (name == "music_volume")
    {
        seen[1] = true;
        return parseVolume(value, parsed.musicVolume);
    }
    if (name == "mute_unfocused")
    {
        seen[2] = true;
        return parseSwitch(value, parsed.muteUnfocused);
    }
    if (name.compare(0, 4, "key_") == 0)
    {
        CCKeyboard::Key action;
        if (!CCKeyBindings::actionOfSetting(name, action) || !parsed.keys.parseValue(action, value))
        {
            noteFallBack(fellBack, name);
        }
        return true;
    }
    return true; // a name a later version added: kept out, not an error
}
} // namespace

bool CCUserSettings::parse(const char *text, int length)
{
    if (!text || length < 0 || length > kMaxFileSize)
    {
        return false;
    }
    CCUserSettings parsed = *this;
    parsed.keys.resetToDefaults();
    std::string fellBack;
    bool seen[3] = {};
    const std::string all(text, static_cast<size_t>(length));
    size_t start = 0;
    while (start < all.size())
    {
        const std::string line = takeLine(all, start);
        if (!line.empty() && !readSetting(line, parsed, seen, fellBack))
        {
            return false;
        }
    }
    if (!seen[0] || !seen[1] || !seen[2])
    {
        return false; // cut short
    }
    if (!parsed.keys.isConsistent())
    {
        // A key on two actions (a hand-edited file, or a default that a fallen-back line
        // brought back while another action had taken it): no guess at which one is meant.
        noteFallBack(fellBack, "the keys clash");
        parsed.keys.resetToDefaults();
    }
    effectsVolume = parsed.effectsVolume;
    musicVolume = parsed.musicVolume;
    muteUnfocused = parsed.muteUnfocused;
    keys = parsed.keys;
    fallenBackKeys = fellBack;
    return true;
}

void CCUserSettings::format(CCText &out) const
{
    char text[160];
    std::snprintf(text, sizeof(text), "effects_volume=%.2f\nmusic_volume=%.2f\nmute_unfocused=%d\n", effectsVolume,
                  musicVolume, muteUnfocused ? 1 : 0);
    std::string all = text;
    for (int action = 0; action < CCKeyboard::KeyCount; ++action)
    {
        const auto key = static_cast<CCKeyboard::Key>(action);
        all += CCKeyBindings::settingName(key);
        all += '=';
        all += keys.formatValue(key);
        all += '\n';
    }
    out.set(all.c_str());
}

bool CCUserSettings::load()
{
    *this = CCUserSettings();
    CCText data;
    const int length = CCFileManager::readCachedFile(fileName, data);
    bool ok = true;
    if (length < 0)
    {
        std::printf("CCUserSettings: WARNING! No settings file yet; using the defaults.\n");
        ok = false;
    }
    else if (!parse(data.buffer, length))
    {
        std::printf("CCUserSettings: WARNING! The settings file is damaged; using the defaults.\n");
        ok = false;
    }
    else if (!fallenBackKeys.empty())
    {
        std::printf("CCUserSettings: WARNING! Damaged key settings (%s); using their default keys.\n",
                    fallenBackKeys.c_str());
    }
    applyEnvironment();
    return ok;
}

void CCUserSettings::applyEnvironment()
{
    float volume = 0.0f;
    bool on = false;
    const char *value = std::getenv("KORVELIN_EFFECTS_VOLUME");
    if (value && *value && parseVolume(value, volume))
    {
        effectsVolume = volume;
    }
    value = std::getenv("KORVELIN_MUSIC_VOLUME");
    if (value && *value && parseVolume(value, volume))
    {
        musicVolume = volume;
    }
    value = std::getenv("KORVELIN_MUTE_UNFOCUSED");
    if (value && *value && parseSwitch(value, on))
    {
        muteUnfocused = on;
    }
}

bool CCUserSettings::save() const
{
    CCText text;
    format(text);
    return CCFileManager::saveCachedFile(fileName, text.buffer, text.length);
}

void CCUserSettings::apply() const
{
    gKeyboard.setBindings(keys);
    if (gAudio)
    {
        gAudio->setEffectsVolume(effectsVolume);
        gAudio->setMusicVolume(musicVolume);
        gAudio->setMuted(mutedForFocus);
    }
}

void CCUserSettings::followFocus()
{
    const bool mute = muteUnfocused && gWindowState && !gWindowState->isFocused();
    if (mute != mutedForFocus)
    {
        mutedForFocus = mute;
        if (gAudio)
        {
            gAudio->setMuted(mute);
        }
    }
}

CCUserSettings &CCUserSettings::current()
{
    static CCUserSettings settings;
    return settings;
}
