// The match modes: the practice match from start to the staged win, the computer finding its
// way to the player, replay from a seed, the 1vs1 and BattleRoyale rules, and the waves.
#include "../support/RecordedState.h"
#include "GameTestWorld.h"

#include "engine/CCLambdaCallback.h"
#include "engine/CCScreenTouch.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/GameGeometry.h"
#include "game/GameHUDInterface.h"
#include "game/PickupBase.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "game/SceneGameManager.h"
#include "game/WeaponBase.h"
#include "rendering/CCMathTypes.h"
#include "scene/CCCollideableStaticMesh.h"
#include "scene/CCCollisionQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

class PracticeMatch : public ::testing::Test
{
protected:
    void start(std::uint32_t seed)
    {
        flow.onGameOver = [this](bool won) {
            if (won)
            {
                arena->matchWon();
            }
        };
        arena = new SceneGameDeathmatch(nullptr, 500.0f);
        world.engine->addScene(arena);
        arena->random.setSeed(seed);
        ASSERT_TRUE(
            buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); }));
        local = arena->localPlayer;
        opponent = arena->findCharacter("player2");
        ASSERT_NE(local, nullptr);
        ASSERT_NE(opponent, nullptr);
        ai = dynamic_cast<CharacterUpdaterAI *>(opponent->updater);
        ASSERT_NE(ai, nullptr);
    }

    bool overlapsObstacle(CCCollideable *character)
    {
        character->refreshAABB(false);
        const CCVector3 shrink{0.005f, 0.005f, 0.005f};
        for (int i = 0; i < arena->staticObjects.count(); ++i)
        {
            CCCollideable *obstacle = arena->staticObjects.get(i);
            obstacle->refreshAABB(false);
            if (boxesOverlap(character->aabbMin + shrink, character->aabbMax - shrink, obstacle->aabbMin,
                             obstacle->aabbMax))
            {
                return true;
            }
        }
        return false;
    }

    GameTestWorld world;
    // Members are destroyed in reverse order, so the recorder clears gGameFlow before the world
    // takes its engine down.
    RecordingGameFlow flow;
    SceneGameDeathmatch *arena = nullptr;
    CharacterPlayer *local = nullptr;
    CharacterPlayer *opponent = nullptr;
    CharacterUpdaterAI *ai = nullptr;
};

TEST_F(PracticeMatch, ContentIsLaidOutAndTheIntroductionRuns)
{
    start(3);
    EXPECT_EQ(arena->staticObjects.count(), 5);
    EXPECT_EQ(arena->pickups.count(), 4);
    EXPECT_FLOAT_EQ(local->position.x, -50.0f);
    EXPECT_FLOAT_EQ(opponent->position.x, 50.0f);
    for (int i = 0; i < arena->pickups.count(); ++i)
    {
        // On the 0.9 x 0.2 grid of the playable square (or moved off an obstacle along z).
        const float x = arena->pickups.get(i)->position.x / (0.9f * arena->halfWidth);
        EXPECT_NEAR(x * 5.0f, std::round(x * 5.0f), 1e-4f);
    }
    EXPECT_FALSE(ai->active);
    EXPECT_EQ(ai->waypointMode, CharacterUpdaterAI::WaypointsRoam);
    EXPECT_FLOAT_EQ(ai->speedFactor, 0.5f);
    EXPECT_EQ(ai->enemy, local);
    EXPECT_GT(ai->waypointCount, 0);
    EXPECT_FLOAT_EQ(opponent->updater->maxHealth, 250.0f);
    EXPECT_FLOAT_EQ(local->updater->health, 250.0f);
    EXPECT_EQ(arena->phase, SceneGameDeathmatch::PhaseIntroduction);

    CCScreenTouch touch;
    touch.activeTouch = &touch;
    EXPECT_FALSE(arena->touchAllowed(touch)); // no taps during the introduction

    world.stepSeconds(3.5f);
    EXPECT_EQ(flow.count("versusOpponent"), 1);
    EXPECT_EQ(flow.count("versusPlayer"), 1);
    world.stepSeconds(2.3f); // 5.8 s: firing for show, charge kept full
    EXPECT_EQ(flow.count("hideVersus"), 1);
    EXPECT_GT(local->getTotalCharge(), 0.94f);
    EXPECT_EQ(arena->phase, SceneGameDeathmatch::PhaseIntroduction);
    world.stepSeconds(1.5f);
    EXPECT_EQ(arena->phase, SceneGameDeathmatch::PhaseFight);
    EXPECT_TRUE(ai->active);
    EXPECT_EQ(arena->hud->banner, GameHUDInterface::BannerFight);
    EXPECT_TRUE(arena->touchAllowed(touch));
}

// Practice ends only when the computer is beaten: it shows no clock that runs out with the
// fight still on (a clock reaching 0 with nothing happening reads as a hang).
TEST_F(PracticeMatch, ShowsNoClockRunningOut)
{
    start(5);
    world.stepSeconds(30.0f);
    EXPECT_EQ(arena->phase, SceneGameDeathmatch::PhaseFight);
    EXPECT_FLOAT_EQ(arena->hud->timer, 0.0f); // never set: the HUD leaves the label empty
}

// The local player (scripted) hunts the computer down; the match ends as won, stages its
// ending, and hands back to the game flow.
TEST_F(PracticeMatch, ShootingTheComputerDownWinsTheMatch)
{
    start(5);
    world.stepSeconds(7.5f);
    ASSERT_EQ(arena->phase, SceneGameDeathmatch::PhaseFight);
    const bool won = world.stepUntil(300.0f, [&] {
        if (arena->phase != SceneGameDeathmatch::PhaseFight)
        {
            return true;
        }
        // Twice a second: close in when far, and keep shooting.
        if (std::fmod(arena->phaseTime, 0.5f) < GameTestWorld::frameSeconds)
        {
            // The enclosing test holds on the first frame past each half second: a phase time of
            // 0.528 leaves 0.028, below 0.033, while the next frame's 0.561 leaves 0.061. Orders
            // are therefore not restarted on every frame.
            if (groundDistance(local->position, opponent->position) > 60.0f)
            {
                local->updater->gotoLocation(opponent->position);
            }
            local->updater->shootAt(opponent);
        }
        return false;
    });
    // At this point won only says that the fight ended in time; the phase check that follows tells
    // a win from a loss.
    ASSERT_TRUE(won);
    EXPECT_EQ(arena->phase, SceneGameDeathmatch::PhaseWon);
    // The arena reports the win once, even though the callback from start() calls back into it
    // with matchWon.
    EXPECT_EQ(flow.count("gameOver(won)"), 1);
    EXPECT_LE(opponent->updater->health, 0.0f);
    EXPECT_FLOAT_EQ(arena->hud->rows[1].health, 0.0f);
    EXPECT_EQ(arena->hud->banner, GameHUDInterface::BannerWin);

    const float timer = arena->matchTimer;
    world.stepSeconds(4.5f);
    // 4.5 s rounds to 136 frames, or 4.49 s, and the next wait brings it to 5.48 s. The staged
    // ending has to finish between the two, and the last wait shows that endGame is not repeated.
    EXPECT_EQ(flow.count("endGame"), 0);
    EXPECT_FLOAT_EQ(arena->matchTimer, timer); // stopped with the result
    world.stepSeconds(1.0f);
    EXPECT_EQ(flow.count("endGame"), 1);
    world.stepSeconds(1.0f);
    EXPECT_EQ(flow.count("endGame"), 1);
}

TEST_F(PracticeMatch, ComputerFindsItsWayAroundTheObstaclesToThePlayer)
{
    start(9);
    world.stepSeconds(7.5f);
    ASSERT_EQ(arena->phase, SceneGameDeathmatch::PhaseFight);
    // An order instead of roaming: the obstacle at the centre stands between the two.
    ai->active = false;
    local->setPosition(-50.0f, local->position.y, 0.0f);
    opponent->setPosition(60.0f, opponent->position.y, 0.0f);
    world.step();
    ai->gotoLocation(local->position);
    ASSERT_NE(ai->path, nullptr);
    const float reach = local->collisionBounds.x + opponent->collisionBounds.x + SceneGameDirevezod::keepApartGap +
                        5.0f;
    bool touched = false;
    const bool reached = world.stepUntil(20.0f, [&] {
        touched |= overlapsObstacle(opponent);
        // At arm's length: it stops there rather than walk into the player.
        return std::max(std::fabs(opponent->position.x - local->position.x),
                        std::fabs(opponent->position.z - local->position.z)) < reach;
    });
    EXPECT_TRUE(reached);
    EXPECT_FALSE(touched);
}

// Holds plain copies, because the world they come from is gone when playFor returns. The extra
// random number catches runs that drew a different number of times yet ended in the same state.
struct Snapshot
{
    CCVector3 local, opponent;
    float localHealth, opponentHealth;
    int next;
};

Snapshot playFor(std::uint32_t seed, float seconds)
{
    GameTestWorld world;
    SceneGameDeathmatch *arena = new SceneGameDeathmatch(nullptr, 500.0f);
    world.engine->addScene(arena);
    arena->random.setSeed(seed);
    buildPracticeMatch(*arena, [](SceneGameDirevezod &a) { addPracticePlayers(a, "me", "tank", "miniche"); });
    // Out of the computer's sight, so that it roams at random instead of closing in.
    arena->placeCharacter("me", CCVector3{-180.0f, 0.0f, -180.0f});
    world.stepSeconds(seconds);
    CharacterPlayer *opponent = arena->findCharacter("player2");
    return Snapshot{arena->localPlayer->position, opponent->position, arena->localPlayer->updater->health,
                    opponent->updater->health, arena->random.next()};
}

std::vector<float> numbersOf(const Snapshot &s)
{
    return {s.local.x, s.local.y, s.local.z, s.opponent.x, s.opponent.y, s.opponent.z, s.localHealth, s.opponentHealth};
}

// Two runs of one seed agree, and agree with the run recorded here, which catches a change
// that moves both. When a change to the match is meant to move it, re-record: run this test,
// check that the new end state makes sense, and paste the numbers it prints.
TEST(PracticeReplayTest, SameSeedReplaysTheMatchExactly)
{
    const Snapshot a = playFor(21, 40.0f);
    const Snapshot b = playFor(21, 40.0f);
    EXPECT_EQ(numbersOf(a), numbersOf(b));
    EXPECT_EQ(a.next, b.next);
    const std::vector<float> recorded = {-179.990005f, 7.56756783f,  -179.990005f, 87.4029312f,
                                         12.1492062f,  -139.063873f, 250.0f,       250.0f};
    const int recordedNext = 688039697;
    EXPECT_EQ(numbersOf(a), recorded) << RecordedState::describe(numbersOf(a), 8);
    EXPECT_EQ(a.next, recordedNext);
    // The computer walked about in the 33 s of fight.
    EXPECT_GT(groundDistance(a.opponent, CCVector3{50.0f, 0.0f, 0.0f}), 10.0f);
    const Snapshot c = playFor(22, 40.0f);
    EXPECT_NE(a.opponent, c.opponent);
}

TEST(DuelRulesTest, OnlineHitsOnThePlayerAreReportedAndTheTimerStopsAtTheResult)
{
    GameTestWorld world;
    RecordingServerLink server;
    SceneGameDeathmatch *arena = new SceneGameDeathmatch("game7", 500.0f);
    world.engine->addScene(arena);
    CharacterPlayer *me = arena->createCharacter("me", "tank");
    arena->addLocalPlayer(me);
    CharacterPlayer *foe = arena->createCharacter("foe", "soldier");
    arena->addEnemy(foe);
    EXPECT_STREQ(arena->hud->rowUserID(1), "foe");
    arena->setMatchTimer(60.0f);
    arena->startIntroduction();
    // Hits outside the fight count for nothing.
    me->reportAttack(foe, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(server.damages.empty());
    // 7.2 s is 218 frames, or 7.19 s, by which time the introduction must have given way to the
    // fight.
    world.stepSeconds(7.2f);
    ASSERT_TRUE(arena->isFighting());
    me->reportAttack(foe, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    foe->reportAttack(me, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    // Both players were hit, but only the hit on the local player is reported; the one on the
    // opponent is not.
    ASSERT_EQ(server.damages.size(), 1u);
    EXPECT_EQ(server.damages[0], "me<foe:1");
    // Only one hit has counted: had the one during the introduction taken health too, the row
    // would stand lower.
    EXPECT_FLOAT_EQ(arena->hud->rows[0].health, 0.9f);
    // The match timer runs during the introduction as well, so about 52.8 s remain.
    EXPECT_NEAR(arena->hud->timer, 60.0f - 7.2f, 0.1f);

    arena->matchLost();
    EXPECT_EQ(arena->hud->banner, GameHUDInterface::BannerLose);
    const float timer = arena->matchTimer;
    world.stepSeconds(2.0f);
    EXPECT_FLOAT_EQ(arena->matchTimer, timer);
}

TEST(BattleRoyaleRulesTest, ComputerPlayersDieLocallyPeopleOnlyOnTheServersWord)
{
    GameTestWorld world(gameFixtureRoot);
    RecordingServerLink server;
    SceneGameBattleRoyale *arena = new SceneGameBattleRoyale("br1", 500.0f);
    world.engine->addScene(arena);
    CharacterPlayer *me = arena->createCharacter("me", "tank");
    arena->addLocalPlayer(me);
    CharacterPlayer *person = arena->createCharacter("person", "tank");
    arena->addEnemy(person);
    CharacterPlayer *bot = arena->createCharacter("ai", "tank");
    arena->addEnemy(bot);
    bot->setUpdater(arena->createAIController());
    EXPECT_EQ(arena->livingPlayerCount(), 2);

    for (int hit = 0; hit < 25; ++hit)
    {
        person->reportAttack(me, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    }
    EXPECT_EQ(arena->findCharacter("person"), person);
    EXPECT_STREQ(arena->hud->rowUserID(1), "person");
    EXPECT_GT(arena->hud->rows[1].healthPulses, 0);

    for (int hit = 0; hit < 19; ++hit)
    {
        bot->reportAttack(me, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    }
    EXPECT_EQ(arena->findCharacter("ai"), bot);
    EXPECT_FLOAT_EQ(arena->hud->rows[1].health, 0.05f);
    bot->reportAttack(me, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(arena->findCharacter("ai"), nullptr);
    EXPECT_FALSE(arena->hud->rows[1].shown);
    EXPECT_EQ(server.damages.size(), 20u);
    EXPECT_EQ(server.damages.back(), "ai<me:1");

    // Hit by a person: reported, and the row follows the attacker.
    me->reportAttack(person, 200.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(server.damages.back(), "me<person:1");
    EXPECT_STREQ(arena->hud->rowUserID(1), "person");
    world.step(3); // the computer player is deleted
    EXPECT_EQ(arena->characters.count(), 2);
}

TEST(WaveSchedulerTest, EntriesRunByDurationThenByCountAndWavesFollowEachOther)
{
    SceneGameManager waves;
    int counted = 0;
    int timed = 0;
    int second = 0;
    waves.addEntry("counted", 1.0f, 3, new CCFunctionCallback([&] { ++counted; }));
    waves.addTimedEntry("timed", 1.0f, 2.5f, new CCFunctionCallback([&] { ++timed; }));
    // Entries go into the newest wave, so the two above belong to the first and the next one to
    // the second.
    waves.addWave();
    waves.addEntry("second", 0.5f, 1, new CCFunctionCallback([&] { ++second; }));
    // 100 updates of 0.1 s give 10 s, enough for both waves to run out.
    for (int i = 0; i < 100; ++i)
    {
        waves.update(0.1f, false);
    }
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(timed, 2); // runs while its 2.5 s last, then has no count to spend
    EXPECT_EQ(second, 1);
    EXPECT_EQ(waves.waveIndex, 1);

    // With wave characters still about, the next wave waits.
    SceneGameManager waiting;
    // A new manager already has a first wave, so this adds a second and the index can move from 0
    // to 1.
    waiting.addWave();
    waiting.update(1.0f, true);
    EXPECT_EQ(waiting.waveIndex, 0);
    waiting.update(1.0f, false);
    EXPECT_EQ(waiting.waveIndex, 1);
    waiting.update(1.0f, false); // the last wave stays current
    EXPECT_EQ(waiting.waveIndex, 1);
}

} // namespace
