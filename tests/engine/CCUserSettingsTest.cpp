// The player's settings file: a round trip, damaged and missing files, the environment over
// the file, and applying them to the sound output with the window's focus.
#include "engine/CCApplicationRoot.h"
#include "engine/CCAudio.h"
#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "engine/CCUserSettings.h"
#include "engine/CCWindowState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace
{

class UserSettings : public ::testing::Test
{
protected:
    UserSettings()
    {
        QDir(dir.path()).mkpath("cache");
        root = dir.path().toStdString() + "/";
        setApplicationRootPath(root.c_str());
        for (const char *name : {"KORVELIN_EFFECTS_VOLUME", "KORVELIN_MUSIC_VOLUME", "KORVELIN_MUTE_UNFOCUSED"})
        {
            unsetenv(name);
        }
    }
    ~UserSettings() override { setApplicationRootPath(nullptr); }

    void writeFile(const std::string &text)
    {
        ASSERT_TRUE(CCFileManager::saveCachedFile(CCUserSettings::fileName, text.data(), static_cast<int>(text.size())));
    }

    QTemporaryDir dir;
    std::string root;
};

TEST_F(UserSettings, ChangedSettingsSurviveARestart)
{
    CCUserSettings changed;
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
    loaded.effectsVolume = 0.1f;
    EXPECT_FALSE(loaded.load()); // no file yet
    EXPECT_FLOAT_EQ(loaded.effectsVolume, defaults.effectsVolume);

    using namespace std::string_literals;
    const std::string damaged[] = {
        "garbage"s,
        "effects_volume=0.5\nmusic_volume=0.5\n"s,                       // cut short
        "effects_volume=1.5\nmusic_volume=0.5\nmute_unfocused=1\n"s,     // out of range
        "effects_volume=nan\nmusic_volume=0.5\nmute_unfocused=1\n"s,     // not a number
        "effects_volume=0.5x\nmusic_volume=0.5\nmute_unfocused=1\n"s,    // trailing bytes
        "effects_volume=0.5\nmusic_volume=0.5\nmute_unfocused=yes\n"s,   // not a switch
        "effects_volume=0.5\0\nmusic_volume=0.5\nmute_unfocused=0\n"s,  // a zero byte
        std::string(100000, 'x'),                                        // far too large
    };
    for (const std::string &text : damaged)
    {
        writeFile(text);
        CCUserSettings settings;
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
    setenv("KORVELIN_MUSIC_VOLUME", "0", 1);
    setenv("KORVELIN_MUTE_UNFOCUSED", "0", 1);
    setenv("KORVELIN_EFFECTS_VOLUME", "loud", 1); // not a volume: the file's stays
    CCUserSettings loaded;
    EXPECT_TRUE(loaded.load());
    EXPECT_FLOAT_EQ(loaded.effectsVolume, 0.2f);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.0f);
    EXPECT_FALSE(loaded.muteUnfocused);
    unsetenv("KORVELIN_MUSIC_VOLUME");
    unsetenv("KORVELIN_MUTE_UNFOCUSED");
    unsetenv("KORVELIN_EFFECTS_VOLUME");
}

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
    float effects = -1.0f, music = -1.0f;
    bool muted = false;
};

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
    gAudio = &audio;
    gWindowState = &window;
    CCUserSettings settings;
    settings.effectsVolume = 0.7f;
    settings.musicVolume = 0.2f;
    settings.apply();
    EXPECT_FLOAT_EQ(audio.effects, 0.7f);
    EXPECT_FLOAT_EQ(audio.music, 0.2f);

    window.focused = false;
    settings.followFocus();
    EXPECT_TRUE(audio.muted);
    window.focused = true;
    settings.followFocus();
    EXPECT_FALSE(audio.muted);

    settings.muteUnfocused = false;
    window.focused = false;
    settings.followFocus();
    EXPECT_FALSE(audio.muted);
    gAudio = nullptr;
    gWindowState = nullptr;
}
} // namespace
