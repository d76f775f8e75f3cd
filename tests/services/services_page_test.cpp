// The game server's page in QtWebKit 5.212, the engine the game embeds: it must load, connect
// (upgrading to WebSocket), log in through the game's calls and answer every poll with a JSON
// array text; two pages on one machine can play a duel through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebSettings>
#include <memory>

#include "../platform/support/ServicesProcess.h"
#include "PageClient.h"

namespace
{
class ServicesPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QApplication::instance())
        {
            // Web views need a windowing system; without an X display render off screen.
            if (qEnvironmentVariableIsEmpty("DISPLAY"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "services_page_test";
            static char *argv[] = {name, nullptr};
            app = new QApplication(argc, argv);
        }
        static QTemporaryDir storage;
        QWebSettings::enablePersistentStorage(storage.path());
    }

    void SetUp() override
    {
        if (!ServicesProcess::packagesInstalled())
            GTEST_SKIP() << "Skipped: node or services/node_modules is missing (run scripts/setup.sh)";
        services = std::make_unique<ServicesProcess>();
        ASSERT_TRUE(services->start()) << services->error().toStdString();
    }

    void TearDown() override
    {
        if (services)
            services->stop();
    }

    std::unique_ptr<PageClient> openPage()
    {
        auto page = std::make_unique<PageClient>();
        EXPECT_TRUE(page->load(services->baseURL() + "/app.html"));
        return page;
    }

    static QApplication *app;
    std::unique_ptr<ServicesProcess> services;
};

QApplication *ServicesPageTest::app = nullptr;

TEST_F(ServicesPageTest, PageLogsInUpgradesAndAnswersCalls)
{
    auto page = openPage();
    ASSERT_TRUE(page->logIn()) << page->lastPoll().toStdString();
    EXPECT_FALSE(page->loginID().isEmpty());
    ASSERT_TRUE(page->poll());
    EXPECT_EQ(page->lastPoll(), "[]");

    // The socket.io bundle leaves long polling for a WebSocket in this engine.
    bool upgraded = false;
    for (int i = 0; i < 250 && !upgraded; ++i)
    {
        upgraded = page->run("korvelinConnectionInfo();").contains("\"transport\":\"websocket\"");
        if (!upgraded)
            page->waitFor([](const QJsonObject &) { return false; }, page->mark(), 20);
    }
    EXPECT_TRUE(upgraded) << page->run("korvelinConnectionInfo();").toStdString();

    page->run("VozedevAvirez.registerDevice( \"Windows\", \"tanks\", 7 );");
    const int from = page->mark();
    page->run("VozedevAvirez.getLeaderboards( \"all\" );");
    const QJsonObject board = page->waitForGameUpdate("leaderboards", nullptr, from);
    EXPECT_TRUE(board.value("leaderboards").isArray());
    EXPECT_EQ(board.value("type").toString(), "all");
}

TEST_F(ServicesPageTest, TwoPagesPlayADuel)
{
    auto first = openPage();
    auto second = openPage();
    ASSERT_TRUE(first->logIn());
    ASSERT_TRUE(second->logIn());
    // Both pages share the machine's stored identity; the server keeps them apart.
    ASSERT_NE(first->loginID(), second->loginID());

    first->run("VozedevAvirez.registerPlayer( \"tank\", \"1vs1\" );");
    second->run("VozedevAvirez.registerPlayer( \"soldier\", \"1vs1\" );");
    const QJsonObject load = first->waitForGameUpdate("loadGame");
    ASSERT_FALSE(load.isEmpty());
    EXPECT_EQ(load.value("type").toString(), "1vs1");
    EXPECT_EQ(load.value("players").toArray().size(), 2);
    const QString gameID = load.value("loadGame").toString();
    ASSERT_FALSE(second->waitForGameUpdate("loadGame").isEmpty());

    const QString entered = QString("VozedevAvirez.enteredGame( \"%1\" );").arg(gameID);
    first->run(entered);
    second->run(entered);
    for (PageClient *page : {first.get(), second.get()})
        for (const QString &player : {first->loginID(), second->loginID()})
        {
            const QJsonObject added = page->waitForGameUpdate(
                "addPlayer", [&](const QJsonObject &d) { return d.value("addPlayer").toString() == player; });
            EXPECT_EQ(added.value("health").toDouble(), 250.0) << player.toStdString();
        }

    // A hit reported by the victim's page, with the game's own call text.
    int from = first->mark();
    second->run(QString("socket.emit( 'BSRegisterAttackDamage', \"%1\", \"%2\", 1 );")
                    .arg(second->loginID(), first->loginID()));
    const QJsonObject health = first->waitForGameUpdate(
        "setHealth", [&](const QJsonObject &d) { return d.value("setHealth").toString() == second->loginID(); }, from);
    EXPECT_EQ(health.value("health").toDouble(), 245.0);

    from = second->mark();
    first->run("VozedevAvirez.gotoLocation( \"0.500000,0.000000,-1.000000\" );");
    const QJsonObject walk = second->waitForGameUpdate("gotoLocation", nullptr, from);
    EXPECT_EQ(walk.value("gotoLocation").toString(), first->loginID());
    EXPECT_EQ(walk.value("location").toString(), "0.5000,0.0000,-1.0000");

    // The second game is paused: its page drops the connection and the first wins.
    from = second->mark();
    second->run("forceDisconnect();");
    EXPECT_NE(second->waitFor([](const QJsonObject &u) { return u.value("id").toString() == "disconnected"; }, from),
              nullptr);
    const QJsonObject won = first->waitForGameUpdate("GameWon");
    EXPECT_EQ(won.value("GameWon").toString(), "true");
    EXPECT_EQ(won.value("disconnected").toString(), second->loginID());
}
} // namespace
