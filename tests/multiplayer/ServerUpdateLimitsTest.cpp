// A hostile page's answers through the real connection and the tanks flow: what the game holds
// stays within what it can show, whatever the page sends.
#include "FlowTestWorld.h"

#include "frontend/SceneBackground.h"
#include "frontend/SceneLeaderboards.h"
#include "game/SceneGameDirevezod.h"
#include "multiplayer/SceneTanksManager.h"
#include "multiplayer/ServerUpdateLimits.h"
#include "rendering/CCModelText.h"
#include "ui/CCTile3DButton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ServerUpdateLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w.logIn();
        w.flow->startFromIdle();
    }

    // Many game updates in one poll answer.
    void updates(const std::string &dataList)
    {
        w.bridge->pollAnswers.push_back("[" + dataList + "]");
        w.world.step();
    }
    static std::string gameUpdate(const std::string &data) { return R"({"id":"BSGameUpdate","data":)" + data + "}"; }
    static std::string addPlayer(int i)
    {
        return gameUpdate(R"({"addPlayer":"p)" + std::to_string(i) +
                          R"(","playerType":"tank","health":50,"location":"0,0,0"})");
    }

    FlowTestWorld<SceneTanksManager> w;
};

TEST_F(ServerUpdateLimitsTest, AnswersPastTheLimitAreNotRead)
{
    // Valid answers that disconnect, padded to just under and just over the limit.
    const std::string head = R"([{"id":"disconnected","pad":")";
    const std::string tail = "\"}]";
    const size_t limit = ServerUpdateLimits::maxAnswerBytes;
    const struct
    {
        size_t length;
        bool read;
    } cases[] = {{limit + 1, false}, {40 * 1024 * 1024, false}, {limit, true}};
    for (const auto &c : cases)
    {
        w.manager->connected = true;
        w.manager->handleResult((head + std::string(c.length - head.size() - tail.size(), 'x') + tail).c_str());
        EXPECT_EQ(w.manager->connected, !c.read) << c.length;
    }
}

TEST_F(ServerUpdateLimitsTest, AMatchHoldsAtMostTheServersPlayers)
{
    std::string players;
    for (int i = 0; i < 3001; ++i)
    {
        players += std::string(i ? "," : "") + R"({"userID":"p)" + std::to_string(i) + R"(","playerType":"tank"})";
    }
    w.update(R"({"loadGame":"br","type":"BattleRoyale","size":500,"players":[)" + players + "]}");
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(w.flow->arena(), nullptr);
    EXPECT_EQ(w.flow->menus.leaderboards->boards[2].count(), 16);

    std::string adds;
    for (int i = 0; i < 3001; ++i)
    {
        adds += std::string(i ? "," : "") + addPlayer(i);
    }
    updates(adds);
    EXPECT_EQ(w.flow->arena()->characters.count(), 16);
    EXPECT_EQ(w.flow->arena()->findCharacter("p16"), nullptr);
    EXPECT_EQ(w.status(), "- 16 -");
    // A player of the match is still told about.
    w.update(R"({"addPlayer":"p3","health":80,"location":"0,0,0"})");
    EXPECT_NE(w.flow->arena()->findCharacter("p3"), nullptr);

    // The next match counts its own players.
    w.update(R"({"loadGame":"br2","type":"BattleRoyale","size":500})");
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(w.flow->arena(), nullptr);
    updates(addPlayer(100) + "," + addPlayer(101));
    EXPECT_EQ(w.flow->arena()->characters.count(), 2);
}

TEST_F(ServerUpdateLimitsTest, BoardsAndTheFeedKeepWhatTheGameShows)
{
    const auto board = [](int first, int count) {
        std::string entries;
        for (int i = first; i < first + count; ++i)
        {
            entries += std::string(i > first ? "," : "") + R"({"userID":"u)" + std::to_string(i) + R"(","wins":)" +
                       std::to_string(i) + R"(,"losses":0})";
        }
        return R"({"type":"daily","leaderboards":[)" + entries + "]}";
    };
    const LeaderboardBoard &daily = w.flow->menus.leaderboards->boards[0];
    w.update(board(0, 20000));
    EXPECT_EQ(daily.count(), int(ServerUpdateLimits::maxBoardEntries));
    EXPECT_NE(daily.findEntry("u99"), nullptr);
    for (int round = 1; round < 10; ++round)
    {
        w.update(board(round * 1000, 100));
    }
    // Each reply is the whole board: it holds one reply's players, never more.
    EXPECT_EQ(daily.count(), int(ServerUpdateLimits::maxBoardEntries));
    EXPECT_NE(daily.findEntry("u9099"), nullptr);
    EXPECT_EQ(daily.findEntry("u1000"), nullptr);
    w.update(R"({"type":"daily","leaderboards":[{"userID":"u9005","wins":500,"losses":1}]})");
    ASSERT_NE(daily.findEntry("u9005"), nullptr);
    EXPECT_EQ(daily.findEntry("u9005")->wins, 500);

    // The feed shows the last lines of a long one, as if they had come one by one.
    std::string lines;
    for (int i = 0; i < 20000; ++i)
    {
        lines += std::string(i ? "," : "") + R"(["n","line )" + std::to_string(i) + "\"]";
    }
    w.update(R"({"feed":[)" + lines + R"(,"not a line",["a","b","c"]]})");
    const CCTypedList<CCTile3DButton> &feed = w.flow->menus.background->feedLines;
    ASSERT_EQ(feed.count(), 20);
    EXPECT_STREQ(feed.get(0)->textModel->getText(), "<n> line 19980");
    EXPECT_STREQ(feed.get(19)->textModel->getText(), "<n> line 19999");
}

} // namespace
