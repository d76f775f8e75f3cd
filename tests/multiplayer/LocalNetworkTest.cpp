// A game hosted for a local network: the services listen on an address and port of their own
// (not the defaults) and two clients reach them configured only by the game's host settings,
// as the README tells a second player to do.
#include "../platform/support/ServicesProcess.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
TEST(LocalNetwork, TwoClientsConfiguredBySettingsAloneReachServicesOnAnotherAddressAndPort)
{
    if (!ServicesProcess::packagesInstalled())
    {
        GTEST_SKIP() << "node or the services' packages are missing";
    }
    // Every 127.x.y.z address is this machine's loopback on Linux: a stand-in for the host's
    // address on the local network that needs no network of its own.
    ServicesProcess services;
    ASSERT_TRUE(services.start(0, QStringLiteral("127.0.0.2"))) << services.error().toStdString();
    ASSERT_NE(services.port(), 8421);
    const QString host = services.baseURL();

    struct Client
    {
        QTemporaryDir root;
        QProcess process;
    } clients[2];
    const char *emails[2] = {"lan.first@example.com", "lan.second@example.com"};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(clients[i].root.isValid());
        ASSERT_TRUE(QDir(clients[i].root.path()).mkpath("cache"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"KORVELIN_LOBBY_HOST", "KORVELIN_BACKEND_HOST", "KORVELIN_MODEL_HOST",
                                 "KORVELIN_FACEBOOK_LOGIN_HOST", "KORVELIN_GRAPH_HOST"})
        {
            environment.insert(QString::fromLatin1(name), host);
        }
        environment.remove(QStringLiteral("KORVELIN_GRAPH_THROTTLE_DOMAIN"));
        clients[i].process.setProcessEnvironment(environment);
        clients[i].process.start(KORVELIN_ONLINE_CLIENT,
                                 {clients[i].root.path() + "/", emails[i], QStringLiteral("lan secret %1").arg(i)});
    }

    QStringList loginIDs;
    for (Client &client : clients)
    {
        ASSERT_TRUE(client.process.waitForFinished(90000));
        const QString output = QString::fromUtf8(client.process.readAllStandardOutput()).trimmed();
        ASSERT_EQ(client.process.exitCode(), 0) << client.process.readAllStandardError().toStdString();
        const QStringList words = output.split(' ');
        ASSERT_EQ(words.size(), 3) << output.toStdString();
        loginIDs << words[1];
    }
    EXPECT_NE(loginIDs[0], loginIDs[1]);

    const QJsonArray players =
        QJsonDocument::fromJson(
            services.queryDatabase(QStringLiteral("SELECT user_id FROM players WHERE facebook_id IS NOT NULL"))
                .toUtf8())
            .array();
    QStringList stored;
    for (const QJsonValue &value : players)
    {
        stored << value.toObject()[QStringLiteral("user_id")].toString();
    }
    for (const QString &id : loginIDs)
    {
        EXPECT_TRUE(stored.contains(id)) << id.toStdString();
    }
}
} // namespace
