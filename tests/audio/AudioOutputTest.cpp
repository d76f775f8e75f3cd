// The sound output mixed on OpenAL Soft's loopback device: a practice match heard from start
// to win, placing and distance, the streamed music, and files that cannot be played.
#include "LoopbackAudio.h"

#include "../game/GameTestWorld.h"

#include "engine/CCText.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterPlayer.h"
#include "game/GameGeometry.h"
#include "game/GameSounds.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameDeathmatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>

namespace
{
constexpr int kWindow = LoopbackAudio::rate / 20; // 50 ms
constexpr double kHeard = 0.01;                   // -40 dB of full scale
constexpr int kSilent = 2;                        // the output's dither, in 16-bit steps
constexpr int kSettle = 3 * kWindow;              // a change of volume glides in over a few updates

int countOf(const LoopbackAudio &audio, GameSounds::Effect effect)
{
    int n = 0;
    for (const LoopbackAudio::Event &event : audio.events)
    {
        n += event.path == GameSounds::path(effect) ? 1 : 0;
    }
    return n;
}

TEST(AudioOutput, PracticeMatchIsSilentUntilItsFirstSoundAndLoudAtEveryShotAndHit)
{
    LoopbackAudio audio;
    ASSERT_TRUE(audio.ok()) << "OpenAL Soft without its loopback extension";
    audio.setMusicVolume(0.0f); // only the effects are measured

    GameTestWorld world;
    RecordingGameFlow flow;
    auto *arena = new SceneGameDeathmatch(nullptr, 500.0f);
    flow.onGameOver = [arena](bool won) {
        if (won)
        {
            arena->matchWon();
        }
    };
    world.engine->addScene(arena);
    arena->random.setSeed(5);
    ASSERT_TRUE(
        buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); }));
    CharacterPlayer *local = arena->localPlayer;
    CharacterPlayer *opponent = arena->findCharacter("player2");
    ASSERT_NE(opponent, nullptr);
    // Both sides hurt each other: a sturdier player makes sure the match ends in the win whose
    // sounds are checked below, with one knock-out.
    local->updater->maxHealth = local->updater->health = 4.0f * opponent->updater->maxHealth;

    auto step = [&] {
        world.step();
        audio.update();
        audio.render(GameTestWorld::frameSeconds);
    };
    int fightFrame = -1;
    for (int i = 0; i < 9000 && arena->phase != SceneGameDeathmatch::PhaseWon; ++i)
    {
        step();
        if (arena->phase == SceneGameDeathmatch::PhaseFight)
        {
            if (fightFrame < 0)
            {
                fightFrame = audio.frameCount();
            }
            // Twice a second: close in when far, and keep shooting.
            if (std::fmod(arena->phaseTime, 0.5f) < GameTestWorld::frameSeconds)
            {
                if (groundDistance(local->position, opponent->position) > 60.0f)
                {
                    local->updater->gotoLocation(opponent->position);
                }
                local->updater->shootAt(opponent);
            }
        }
    }
    // Let the win ring out.
    for (int i = 0; i < 30; ++i)
    {
        step();
    }
    const QString wav = QDir::temp().filePath("korvelin_practice_audio.wav");
    EXPECT_TRUE(audio.writeWav(wav.toStdString()));
    std::printf("practice match audio: %s\n", qPrintable(wav));

    ASSERT_EQ(arena->phase, SceneGameDeathmatch::PhaseWon);
    ASSERT_GT(fightFrame, 0);
    ASSERT_FALSE(audio.events.empty());
    EXPECT_EQ(audio.output->effectsMissing(), 0);

    // Nothing plays while the match loads and the fighters are introduced.
    const int firstSound = audio.events.front().frame;
    EXPECT_GT(firstSound, LoopbackAudio::rate); // over a second of introduction first
    EXPECT_LE(audio.peak(0, firstSound), kSilent);

    // Each fighter's own weapon, the hits that won it, the banners and the knock-out.
    EXPECT_GT(countOf(audio, GameSounds::ShotCannon), 0);
    EXPECT_GT(countOf(audio, GameSounds::ShotBazooka), 0);
    EXPECT_GT(countOf(audio, GameSounds::Hit), 0);
    EXPECT_EQ(countOf(audio, GameSounds::Fight), 1);
    EXPECT_EQ(countOf(audio, GameSounds::Win), 1);
    EXPECT_EQ(countOf(audio, GameSounds::KnockOut), 1);

    // Every shot and hit is in the output within 50 ms of the frame that made it.
    int measured = 0;
    for (const LoopbackAudio::Event &event : audio.events)
    {
        const bool shotOrHit = event.path.find("sfx_shot_") != std::string::npos ||
                               event.path == GameSounds::path(GameSounds::Hit);
        if (shotOrHit)
        {
            EXPECT_GT(audio.rms(event.frame, kWindow), kHeard) << event.path << " at frame " << event.frame;
            ++measured;
        }
    }
    EXPECT_GT(measured, 10);
}

// A listener at the origin facing -z: effects to the right are louder on the right, and the
// same effect far away is much quieter than near.
TEST(AudioOutput, EffectsArePlacedByTheirSideAndFadeWithDistance)
{
    LoopbackAudio audio;
    ASSERT_TRUE(audio.ok());
    audio.setListener(CCVector3{0, 0, 0}, CCVector3{0, 0, -1}, CCVector3{0, 1, 0});
    setApplicationRootPath(KORVELIN_RUN_DIR "/");

    struct Case
    {
        const char *name;
        CCVector3 where;
    };
    const Case cases[] = {
        {"right", {60, 0, -40}}, {"left", {-60, 0, -40}}, {"near", {0, 0, -40}}, {"far", {0, 0, -900}}};
    std::map<std::string, double[3]> energy; // both, left, right
    const char *effect = GameSounds::path(GameSounds::ShotCannon);
    for (const Case &c : cases)
    {
        const int from = audio.frameCount();
        audio.playEffect(effect, &c.where);
        audio.render(0.4f);
        const int count = audio.frameCount() - from;
        energy[c.name][0] = audio.rms(from, count);
        energy[c.name][1] = audio.rms(from, count, 0);
        energy[c.name][2] = audio.rms(from, count, 1);
        audio.render(0.4f); // let it end
    }
    setApplicationRootPath(nullptr);

    EXPECT_GT(energy["right"][2], 1.5 * energy["right"][1]);
    EXPECT_GT(energy["left"][1], 1.5 * energy["left"][2]);
    EXPECT_NEAR(energy["near"][1], energy["near"][2], 0.1 * energy["near"][0]);
    EXPECT_GT(energy["near"][0], kHeard);
    EXPECT_LT(energy["far"][0], 0.25 * energy["near"][0]);
}

// The music loop keeps playing past the end of its file (it is longer than any one decode),
// follows its volume at once and stops when asked.
TEST(AudioOutput, MusicStreamsAroundItsLoopAndFollowsItsVolume)
{
    LoopbackAudio audio;
    ASSERT_TRUE(audio.ok());
    setApplicationRootPath(KORVELIN_RUN_DIR "/");
    audio.playMusic(GameSounds::menuMusicPath());
    const float chunk = 0.05f;
    double quietest = 1.0;
    for (int i = 0; i < static_cast<int>(24.0f / chunk); ++i) // the loop is about 16 s
    {
        audio.update();
        const int from = audio.frameCount();
        audio.render(chunk);
        if (i % 20 == 19)
        {
            // Each second ends with music in it (a whole second, so rests do not count).
            quietest = std::min(quietest, audio.rms(from - 19 * (LoopbackAudio::rate / 20), LoopbackAudio::rate));
        }
    }
    EXPECT_GT(quietest, kHeard);

    audio.setMusicVolume(0.0f);
    audio.update();
    int from = audio.frameCount();
    audio.render(0.5f);
    EXPECT_LE(audio.peak(from + kSettle, audio.frameCount() - from - kSettle), kSilent);

    audio.setMusicVolume(1.0f);
    audio.playMusic(nullptr);
    audio.update();
    from = audio.frameCount();
    audio.render(0.5f);
    EXPECT_LE(audio.peak(from + kSettle, audio.frameCount() - from - kSettle), kSilent);
    setApplicationRootPath(nullptr);
}

// A missing file and a damaged one are each reported once and play nothing; playing goes on.
TEST(AudioOutput, FilesThatCannotBePlayedAreSkipped)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("Resources"));
    QFile damaged(root.filePath("Resources/damaged.ogg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("OggS not really a stream");
    damaged.close();
    CCText rootPath(root.path().toUtf8().constData());
    rootPath.append("/");
    setApplicationRootPath(rootPath.buffer);

    LoopbackAudio audio;
    ASSERT_TRUE(audio.ok());
    for (int i = 0; i < 2; ++i)
    {
        audio.playEffect("Resources/missing.ogg", nullptr);
        audio.playEffect("Resources/damaged.ogg", nullptr);
    }
    audio.playMusic("Resources/damaged.ogg");
    audio.update();
    audio.render(0.2f);
    EXPECT_EQ(audio.output->effectsMissing(), 4);
    EXPECT_EQ(audio.output->effectsStarted(), 0);
    EXPECT_LE(audio.peak(0, audio.frameCount()), kSilent);
    setApplicationRootPath(nullptr);
}
} // namespace
