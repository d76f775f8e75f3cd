// The game flow of a battle royale headless: its line (what the status line says, every way
// out of it), the match's counter, time and HUD rows, and how the match ends for each player.
#include "FlowTestWorld.h"

#include "game/CharacterPlayer.h"
#include "game/GameHUDInterface.h"
#include "game/SceneGameBattleRoyale.h"
#include "multiplayer/SceneTanksManager.h"
#include "rendering/CCModelText.h"
#include "ui/CCTile3DButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

const char royaleLine[] = R"(VozedevAvirez.registerPlayer( "tank", "BattleRoyale" );)";
const char unregister[] = "VozedevAvirez.unregisterPlayer();";
const char exited[] = "VozedevAvirez.exitedGame();";

class RoyaleFlowTest : public ::testing::Test
{
protected:
    FlowTestWorld<SceneTanksManager> w;
    SceneTanksManager *&flow = w.flow;

    SceneGameBattleRoyale *royale() { return dynamic_cast<SceneGameBattleRoyale *>(flow->arena()); }
    GameHUDInterface *hud() { return flow->arena() ? flow->arena()->hud : nullptr; }

    void inLine()
    {
        w.logIn();
        flow->startFromIdle();
        flow->queueBattleRoyale();
        ASSERT_EQ(flow->state(), FlowState::QueuedBattleRoyale);
    }

    // A running battle royale of the local player "me.1" and the others, 180 s long.
    void startRoyale(const Strings &others)
    {
        inLine();
        w.loadOnline("br", "BattleRoyale");
        ASSERT_NE(royale(), nullptr);
        Strings ids{"me.1"};
        ids.insert(ids.end(), others.begin(), others.end());
        for (size_t i = 0; i < ids.size(); ++i)
        {
            w.update(R"({"addPlayer":")" + ids[i] + R"(","playerType":"tank","health":200,"location":")" +
                     std::to_string(0.3 * static_cast<double>(i)) + R"(,0,0","timer":180})");
        }
        w.sent();
    }

    // Scripts sent since the last call, the leaderboards' requests aside.
    Strings sentToTheLine()
    {
        Strings kept;
        for (const std::string &script : w.sent())
        {
            if (script.find("getLeaderboards") == std::string::npos)
            {
                kept.push_back(script);
            }
        }
        return kept;
    }

    std::string statusMessageLine() const { return flow->lines.statusMessageLine->textModel->getText(); }
};

TEST_F(RoyaleFlowTest, TheLineSaysSoAndItsCountdownMoves)
{
    inLine();
    EXPECT_EQ(w.status(), "waiting for players");
    // The server's news of the line takes the status line, which counts down as it comes; the
    // small line does not repeat it.
    for (const char *news : {"BattleRoyale: waiting for players (1 of 2)", "BattleRoyale: 2 players, starting in 15 s",
                             "BattleRoyale: 2 players, starting in 14 s"})
    {
        w.update(std::string(R"({"status":")") + news + "\"}");
        EXPECT_EQ(w.status(), news);
        EXPECT_EQ(statusMessageLine(), " ");
    }
    // Out of the line, the server's status is on its own line again.
    flow->queueBattleRoyale();
    EXPECT_EQ(w.status(), "select game mode");
    EXPECT_EQ(statusMessageLine(), "BattleRoyale: 2 players, starting in 14 s");
}

TEST_F(RoyaleFlowTest, EveryWayOutOfTheLineLeavesItOnTheServer)
{
    const struct
    {
        const char *way;
        std::function<void(ScenePlayManager *)> leave;
        FlowState state;
    } ways[] = {
        {"mode button", [](ScenePlayManager *f) { f->queueBattleRoyale(); }, FlowState::Menu},
        {"back", [](ScenePlayManager *f) { f->handleBackButton(); }, FlowState::Idle},
        {"character arrow", [](ScenePlayManager *f) { f->switchCharacter(-1); }, FlowState::Menu},
        {"profile", [](ScenePlayManager *f) { f->leaveQueue(); }, FlowState::Menu},
        {"leaderboards", [](ScenePlayManager *f) { f->openResults(); }, FlowState::Results},
        {"pause", [](ScenePlayManager *f) { f->appPaused(); }, FlowState::Menu},
    };
    w.logIn();
    w.sent();
    for (const auto &way : ways)
    {
        SCOPED_TRACE(way.way);
        flow->startFromIdle();
        flow->closeResults();
        flow->queueBattleRoyale();
        ASSERT_EQ(flow->state(), FlowState::QueuedBattleRoyale);
        EXPECT_EQ(sentToTheLine(), Strings{royaleLine});
        way.leave(flow);
        w.world.step();
        EXPECT_EQ(flow->state(), way.state);
        EXPECT_EQ(sentToTheLine(), Strings{unregister});
        flow->characterType.set("tank");
    }
}

TEST_F(RoyaleFlowTest, AKnockedOutPlayerIsOutOnEveryScreenAndBackLeadsToTheResults)
{
    startRoyale({"a", "b"});
    EXPECT_EQ(w.status(), "- 3 -");
    EXPECT_NEAR(hud()->timer, 180.0f, 0.5f) << "the match's time is shown";
    w.world.stepSeconds(2.0f);
    EXPECT_NEAR(hud()->timer, 178.0f, 0.5f) << "and counts down";
    // A slow frame, whose game step is cut short, still counts in full: the server's clock
    // runs on.
    const float beforeSlowFrame = hud()->timer;
    w.world.clock.now += 500 - GameTestWorld::frameMilliseconds;
    w.world.step();
    EXPECT_NEAR(hud()->timer, beforeSlowFrame - 0.5f, 0.01f);

    // Knocked out: the server tells this player only; the others hear that it was removed.
    w.update(R"({"setHealth":"me.1","health":0})");
    w.update(R"({"GameWon":"false"})");
    EXPECT_EQ(w.status(), "- 2 -") << "the count the other two players see";
    EXPECT_EQ(flow->arena()->localPlayer, nullptr);
    EXPECT_EQ(flow->arena()->characters.count(), 2);
    EXPECT_EQ(hud()->banner, GameHUDInterface::BannerLose);
    EXPECT_EQ(std::string(hud()->notice.buffer), "you are out: back shows the results");
    EXPECT_FALSE(hud()->rows[0].shown);
    const float stopped = hud()->timer;
    w.world.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(hud()->timer, stopped) << "the time stops with the result";

    // The fight goes on without this player.
    w.update(R"({"removePlayer":"a"})");
    EXPECT_EQ(w.status(), "- 1 -");

    EXPECT_TRUE(flow->handleBackButton());
    w.world.step(2);
    EXPECT_EQ(flow->state(), FlowState::Results);
    EXPECT_EQ(flow->arena(), nullptr);
    EXPECT_EQ(sentToTheLine(), Strings{exited});
}

// The knock-out that decides the match comes with no removal (the server ends the match
// instead): a player already out learns it from the health alone, and the one knocked out
// falls on that screen too rather than standing on with an empty bar.
TEST_F(RoyaleFlowTest, TheLastKnockOutReachesThePlayersAlreadyOut)
{
    startRoyale({"a", "b"});
    w.update(R"({"setHealth":"me.1","health":0})");
    w.update(R"({"GameWon":"false"})");
    ASSERT_EQ(w.status(), "- 2 -");
    w.update(R"({"setHealth":"b","health":40})");
    EXPECT_NE(flow->arena()->findCharacter("b"), nullptr) << "hurt is not out";
    w.update(R"({"setHealth":"b","health":0})");
    EXPECT_EQ(flow->arena()->findCharacter("b"), nullptr);
    EXPECT_NE(flow->arena()->findCharacter("a"), nullptr);
    EXPECT_EQ(w.status(), "- 1 -");
    // A removal that still comes changes nothing.
    w.update(R"({"removePlayer":"b"})");
    EXPECT_EQ(w.status(), "- 1 -");
    EXPECT_EQ(flow->arena()->characters.count(), 1);
}

TEST_F(RoyaleFlowTest, PlayersWhoLeaveAreGoneAndTheWinnerIsTheLastOneStanding)
{
    startRoyale({"a", "b"});
    CharacterPlayer *a = flow->arena()->findCharacter("a");
    ASSERT_NE(a, nullptr);
    flow->arena()->localPlayer->reportAttack(a, 200.0f, 5.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_STREQ(hud()->rowUserID(1), "a");

    w.update(R"({"removePlayer":"a"})");
    EXPECT_EQ(flow->arena()->findCharacter("a"), nullptr);
    EXPECT_FALSE(hud()->rows[1].shown) << "the HUD no longer lists the leaver";
    EXPECT_EQ(w.status(), "- 2 -");
    // With two left, the next one who leaves is gone too: no computer takes over.
    w.update(R"({"removePlayer":"b"})");
    EXPECT_EQ(flow->arena()->findCharacter("b"), nullptr);
    EXPECT_EQ(flow->arena()->findCharacter("ai"), nullptr);
    EXPECT_EQ(flow->arena()->characters.count(), 1);
    EXPECT_EQ(w.status(), "- 1 -");

    w.update(R"({"GameWon":"true"})");
    EXPECT_EQ(hud()->banner, GameHUDInterface::BannerWin);
    EXPECT_EQ(std::string(hud()->notice.buffer), "you won: back shows the results");
    EXPECT_EQ(flow->state(), FlowState::Match) << "the winner looks on until Back";
    flow->handleBackButton();
    w.world.step(2);
    EXPECT_EQ(flow->state(), FlowState::Results);
}

TEST_F(RoyaleFlowTest, TheWinnersScreenLosesEveryoneTheServerDidNotRemove)
{
    // The last knock-out (or the time) ends the match without a removal for the loser.
    startRoyale({"a"});
    w.update(R"({"setHealth":"a","health":0})");
    w.sent();
    // Named as the one who left, or not: no computer takes the leaver's place.
    w.update(R"({"GameWon":"true","disconnected":"a"})");
    EXPECT_EQ(flow->arena()->findCharacter("a"), nullptr);
    EXPECT_EQ(flow->arena()->findCharacter("ai"), nullptr);
    EXPECT_NE(flow->arena()->localPlayer, nullptr);
    EXPECT_FALSE(flow->arena()->gameID.isEmpty());
    EXPECT_EQ(sentToTheLine(), Strings{}) << "no duel queue";
    EXPECT_EQ(w.status(), "- 1 -");
}

TEST_F(RoyaleFlowTest, TheOpponentRowShowsOneEnemysPictureAndHealthTogether)
{
    startRoyale({"a", "b"});
    SceneGameDirevezod *arena = flow->arena();
    CharacterPlayer *me = arena->localPlayer;
    CharacterPlayer *a = arena->findCharacter("a");
    CharacterPlayer *b = arena->findCharacter("b");
    w.update(R"({"setHealth":"a","health":150})");
    w.update(R"({"setHealth":"b","health":50})");

    me->reportAttack(a, 200.0f, 5.0f, 0.0f, 0.0f, 0.0f); // a hits the player
    ASSERT_STREQ(hud()->rowUserID(1), "a");
    EXPECT_FLOAT_EQ(hud()->rows[1].health, 0.75f);
    // News of another enemy's health leaves the row alone.
    w.update(R"({"setHealth":"b","health":20})");
    EXPECT_FLOAT_EQ(hud()->rows[1].health, 0.75f);
    w.update(R"({"setHealth":"a","health":100})");
    EXPECT_FLOAT_EQ(hud()->rows[1].health, 0.5f);

    // The row moves on to whoever fights the player, with that one's health.
    me->reportAttack(b, 200.0f, 5.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_STREQ(hud()->rowUserID(1), "b");
    EXPECT_FLOAT_EQ(hud()->rows[1].health, 0.1f);
}
} // namespace
