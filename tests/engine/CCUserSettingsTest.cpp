// The player's settings file: a round trip, damaged and missing files, the environment over
// the file, and applying them to the sound output with the window's focus.
#include "engine/CCUserSettings.h"
#include "engine/CCApplicationRoot.h"
#include "engine/CCAudio.h"
#include "engine/CCFileManager.h"
#include "engine/CCKeyboard.h"
#include "engine/CCText.h"
#include "engine/CCWindowState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

// Gives each test its own application root in a temporary folder with a cache/ inside, so settings
// are saved and loaded there and no test sees another's file.
class UserSettings : public ::testing::Test
{
protected:
    UserSettings()
    {
        QDir(dir.path()).mkpath("cache");
        root = dir.path().toStdString() + "/";
        setApplicationRootPath(root.c_str());
        // load() lets these variables override the file, so values from the developer's shell
        // would change the results.
        for (const char *name : {"KORVELIN_EFFECTS_VOLUME", "KORVELIN_MUSIC_VOLUME", "KORVELIN_MUTE_UNFOCUSED"})
        {
            unsetenv(name);
        }
    }
    // Runs before the members are destroyed, so the root path is cleared while root and the folder
    // still exist.
    ~UserSettings() override { setApplicationRootPath(nullptr); }

    // An ASSERT in a helper only leaves the helper: if saving fails, the test is marked as failed
    // but carries on. The size is passed explicitly so that text with a zero byte is written
    // whole.
    void writeFile(const std::string &text)
    {
        ASSERT_TRUE(
            CCFileManager::saveCachedFile(CCUserSettings::fileName, text.data(), static_cast<int>(text.size())));
    }

    QTemporaryDir dir;
    std::string root;
};

TEST_F(UserSettings, ChangedSettingsSurviveARestart)
{
    CCUserSettings changed;
    // A volume of 0 is a real setting and has to come back as 0, not be taken for a missing value;
    // muteUnfocused is set away from its default of true.
    changed.effectsVolume = 0.3f;
    changed.musicVolume = 0.0f;
    changed.muteUnfocused = false;
    ASSERT_TRUE(changed.save());

    CCUserSettings loaded;
    EXPECT_TRUE(loaded.load());
    EXPECT_FLOAT_EQ(loaded.effectsVolume, 0.3f);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.0f);
    EXPECT_FALSE(loaded.muteUnfocused);
}

TEST_F(UserSettings, AMissingOrDamagedFileGivesTheDefaults)
{
    const CCUserSettings defaults;
    CCUserSettings loaded;
    // Set away from the default first, to show that a failed load() resets the fields instead of
    // leaving them as they were.
    loaded.effectsVolume = 0.1f;
    EXPECT_FALSE(loaded.load()); // no file yet
    EXPECT_FLOAT_EQ(loaded.effectsVolume, defaults.effectsVolume);

    using namespace std::string_literals;
    // The rows are std::string with the s suffix because a plain C string would end at the zero
    // byte in one of them. Each row is refused as a whole: one bad or absent line among these
    // three settings also discards the valid ones, so music_volume=0.5 is not kept when
    // effects_volume is 1.5.
    const std::string damaged[] = {
        "garbage"s,
        "effects_volume=0.5\nmusic_volume=0.5\n"s,                     // cut short
        "effects_volume=1.5\nmusic_volume=0.5\nmute_unfocused=1\n"s,   // out of range
        "effects_volume=nan\nmusic_volume=0.5\nmute_unfocused=1\n"s,   // not a number
        "effects_volume=0.5x\nmusic_volume=0.5\nmute_unfocused=1\n"s,  // trailing bytes
        "effects_volume=0.5\nmusic_volume=0.5\nmute_unfocused=yes\n"s, // not a switch
        "effects_volume=0.5\0\nmusic_volume=0.5\nmute_unfocused=0\n"s, // a zero byte
        std::string(100000, 'x'),                                      // far too large
    };
    for (const std::string &text : damaged)
    {
        writeFile(text);
        CCUserSettings settings;
        // As above, a value that load() must overwrite even though it returns false.
        settings.musicVolume = 0.9f;
        EXPECT_FALSE(settings.load()) << text;
        EXPECT_FLOAT_EQ(settings.effectsVolume, defaults.effectsVolume) << text;
        EXPECT_FLOAT_EQ(settings.musicVolume, defaults.musicVolume) << text;
        EXPECT_EQ(settings.muteUnfocused, defaults.muteUnfocused) << text;
    }

    // A name it does not know is passed over; the rest still counts.
    writeFile("effects_volume=0.2\nsomething_new=3\r\nmusic_volume=0.4\nmute_unfocused=0\n");
    EXPECT_TRUE(loaded.load());
    EXPECT_FLOAT_EQ(loaded.effectsVolume, 0.2f);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.4f);
}

TEST_F(UserSettings, TheEnvironmentWinsOverTheFile)
{
    writeFile("effects_volume=0.2\nmusic_volume=0.4\nmute_unfocused=1\n");
    // \"0\" is a valid override for a volume as well as for the switch, so it must not be treated
    // as unset.
    setenv("KORVELIN_MUSIC_VOLUME", "0", 1);
    setenv("KORVELIN_MUTE_UNFOCUSED", "0", 1);
    setenv("KORVELIN_EFFECTS_VOLUME", "loud", 1); // not a volume: the file's stays
    CCUserSettings loaded;
    // The checks are EXPECT, not ASSERT, so a failure still reaches the unsetenv calls below; the
    // environment belongs to the whole process and would leak into later tests.
    EXPECT_TRUE(loaded.load());
    EXPECT_FLOAT_EQ(loaded.effectsVolume, 0.2f);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.0f);
    EXPECT_FALSE(loaded.muteUnfocused);
    unsetenv("KORVELIN_MUSIC_VOLUME");
    unsetenv("KORVELIN_MUTE_UNFOCUSED");
    unsetenv("KORVELIN_EFFECTS_VOLUME");
}

// Stands in for the sound output and keeps the last value each setter received.
class RecordingAudio : public CCAudio
{
public:
    void playEffect(const char *, const CCVector3 *, float) override {}
    void playMusic(const char *) override {}
    void setListener(const CCVector3 &, const CCVector3 &, const CCVector3 &) override {}
    void setEffectsVolume(float volume) override { effects = volume; }
    void setMusicVolume(float volume) override { music = volume; }
    void setMuted(bool mute) override { muted = mute; }
    void update() override {}
    // -1 lies outside the range of a volume, so a setter that was never called shows up in the
    // checks.
    float effects = -1.0f, music = -1.0f;
    bool muted = false;
};

// A window whose focus the test switches by writing the field.
class FakeWindow : public CCWindowState
{
public:
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFocused() const override { return focused; }
    bool focused = true;
};

TEST_F(UserSettings, AppliedVolumesAndMutingWhileTheWindowIsAway)
{
    RecordingAudio audio;
    FakeWindow window;
    // The globals point at locals of this test, so they are set back to null at the end; otherwise
    // later code would follow pointers to destroyed objects.
    gAudio = &audio;
    gWindowState = &window;
    CCUserSettings settings;
    settings.effectsVolume = 0.7f;
    settings.musicVolume = 0.2f;
    settings.apply();
    EXPECT_FLOAT_EQ(audio.effects, 0.7f);
    EXPECT_FLOAT_EQ(audio.music, 0.2f);

    window.focused = false;
    // followFocus() is called by hand after each change of focus: it reads gWindowState at that
    // moment and passes the result to gAudio.
    settings.followFocus();
    EXPECT_TRUE(audio.muted);
    window.focused = true;
    settings.followFocus();
    EXPECT_FALSE(audio.muted);

    // With the switch off, losing focus must leave the sound on.
    settings.muteUnfocused = false;
    window.focused = false;
    settings.followFocus();
    EXPECT_FALSE(audio.muted);
    gAudio = nullptr;
    gWindowState = nullptr;
}
TEST_F(UserSettings, ChangedKeysSurviveARestartAndReachTheKeyboard)
{
    CCUserSettings changed;
    CCKeyboard::Key other;
    // bind() takes the action, the slot and the key code. Only slot 0 changes here, so the UP key
    // in slot 1 stays and the saved line reads I,UP.
    ASSERT_EQ(changed.keys.bind(CCKeyboard::KeyUp, 0, 'I', other), CCKeyBindings::Bound);
    // S belonged to walking down, so the two actions trade keys and other actions are untouched:
    // shooting gets S, and walking down is saved as SPACE,DOWN.
    ASSERT_EQ(changed.keys.bind(CCKeyboard::KeyFire, 0, 'S', other), CCKeyBindings::Swapped); // down gets Space
    ASSERT_EQ(changed.keys.bind(CCKeyboard::KeyPlayers, 1, CCKeyboard::CodeF1 + 4, other), CCKeyBindings::Bound);
    ASSERT_TRUE(changed.save());
    CCText text;
    ASSERT_GT(CCFileManager::readCachedFile(CCUserSettings::fileName, text), 0);
    EXPECT_NE(std::string(text.buffer).find("key_walk_up=I,UP\n"), std::string::npos) << text.buffer;
    EXPECT_NE(std::string(text.buffer).find("key_walk_down=SPACE,DOWN\n"), std::string::npos) << text.buffer;

    CCUserSettings loaded;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loaded.load());
    // An undamaged file must load without printing a warning.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(loaded.keys, changed.keys);

    // Loading alone does not touch the keyboard; apply() hands the bindings to gKeyboard, after
    // which S counts as shooting.
    loaded.apply();
    EXPECT_EQ(gKeyboard.bindings(), changed.keys);
    gKeyboard.keyDown('S');
    EXPECT_TRUE(gKeyboard.isHeld(CCKeyboard::KeyFire));
    // gKeyboard is shared by the whole process, so the key is released, the frame closed and the
    // default bindings applied again before the next test.
    gKeyboard.keyUp('S');
    gKeyboard.endFrame();
    CCUserSettings().apply();
}

// A bad key line costs only its own action's keys, with one warning line for the file; the
// volumes and the other keys still count.
TEST_F(UserSettings, DamagedKeyLinesFallBackToTheirDefaults)
{
    const CCKeyBindings defaults;
    // These three lines are valid in every row, so load() returns true throughout: damage to key
    // lines never makes it refuse the file.
    const std::string good = "effects_volume=0.3\nmusic_volume=0.4\nmute_unfocused=0\n";
    struct Case
    {
        const char *lines;
        const char *walkUp; // afterwards
        const char *shoot;
        bool warned;
    };
    const Case cases[] = {
        {"key_walk_up=I,UP\nkey_shoot=F\n", "I,UP", "F", false},
        {"", "W,UP", "SPACE", false},                                   // a file from before the keys
        {"key_walk_up=NOPE\nkey_shoot=F\n", "W,UP", "F", true},         // an unknown key name
        {"key_walk_up=\nkey_shoot=F\n", "W,UP", "F", true},             // no key at all
        {"key_walk_up=I,J,K\nkey_shoot=F\n", "W,UP", "F", true},        // more keys than slots
        {"key_walk_up=I,I\nkey_shoot=F\n", "W,UP", "F", true},          // one key twice
        {"key_walk_up=I,\nkey_shoot=F\n", "W,UP", "F", true},           // an empty second name
        {"key_walk_up=i\nkey_shoot=F\n", "W,UP", "F", true},            // names are capitals
        {"key_jump=J\nkey_shoot=F\n", "W,UP", "F", true},               // an action there is none of
        {"key_walk_up=I\nkey_shoot=I\n", "W,UP", "SPACE", true},        // a clash: every key its default
        {"key_shoot=NOPE\nkey_walk_up=SPACE\n", "W,UP", "SPACE", true}, // a default brought back clashes
        {"key_walk_up=I\nkey_shoot=F\x01\n", "I", "SPACE", true},       // a stray byte
    };
    for (const Case &c : cases)
    {
        CCUserSettings settings;
        writeFile(good + c.lines);
        // Capturing starts after the file is written, so only what load() prints is counted.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(settings.load()) << c.lines;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(settings.effectsVolume, 0.3f) << c.lines;
        EXPECT_FALSE(settings.muteUnfocused) << c.lines;
        EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyUp), c.walkUp) << c.lines;
        EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyFire), c.shoot) << c.lines;
        // No row names this action, so damage elsewhere must not change its keys.
        EXPECT_EQ(settings.keys.formatValue(CCKeyboard::KeyDown), defaults.formatValue(CCKeyboard::KeyDown)) << c.lines;
        // Whatever the file held, the bindings left after load() must pass their own consistency
        // check.
        EXPECT_TRUE(settings.keys.isConsistent()) << c.lines;
        // Counting line ends checks that a damaged file gives exactly one line of output and a
        // good one gives none.
        const size_t lines = static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
        EXPECT_EQ(lines, c.warned ? 1u : 0u) << c.lines << " printed: " << out;
        if (c.warned)
        {
            EXPECT_NE(out.find("WARNING"), std::string::npos) << out;
        }
    }
}

} // namespace
