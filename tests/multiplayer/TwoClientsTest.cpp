// Two client processes against one set of stand-in services: both log in, register their
// device and sign in, and the services' records show both identities.
#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/ServicesProcess.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Starts two separate client programs, each with its own directory and account, and lets them work
// against the same services. Each one prints its identity and exits; the test then looks for both
// identities in the players table. The ids link the two halves: they are parsed from the output
// first and matched against the database rows afterwards.
struct Client
{
    // Declared before process and therefore destroyed after it, so the directory outlasts the
    // program that uses it.
    QTemporaryDir root;
    QProcess process;
    QString loginID;
    QString facebookID;
};

TEST(TwoClients, BothLogInRegisterAndSignInAndTheServicesRecordBoth)
{
    REQUIRE_SERVICES();
    Client clients[2];
    const char *emails[2] = {"first.player@example.com", "second.player@example.com"};
    // Both are started before either is waited for, so that their sessions can overlap.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(clients[i].root.isValid());
        QDir(clients[i].root.path()).mkpath("cache");
        clients[i].process.start(KORVELIN_ONLINE_CLIENT,
                                 {clients[i].root.path() + "/", emails[i], QString("secret ") + QString::number(i)});
    }
    for (Client &client : clients)
    {
        ASSERT_TRUE(client.process.waitForFinished(90000));
        const QString output = QString::fromUtf8(client.process.readAllStandardOutput());
        ASSERT_EQ(client.process.exitCode(), 0) << client.process.readAllStandardError().toStdString();
        // The output must be exactly one line of three words, "IDENTITY", the login id and the
        // Facebook id; anything else printed there fails the size check.
        const QStringList words = output.trimmed().split(' ');
        ASSERT_EQ(words.size(), 3) << output.toStdString();
        ASSERT_EQ(words[0], "IDENTITY");
        client.loginID = words[1];
        client.facebookID = words[2];
    }
    EXPECT_NE(clients[0].loginID, clients[1].loginID);
    EXPECT_NE(clients[0].facebookID, clients[1].facebookID);

    const QString rows = OnlineTestKit::services()->queryDatabase(
        "SELECT user_id, device_type, client_id, facebook_id, facebook_name FROM players WHERE facebook_id IS NOT NULL");
    const QJsonArray players = QJsonDocument::fromJson(rows.toUtf8()).array();
    for (const Client &client : clients)
    {
        bool found = false;
        for (const QJsonValue &value : players)
        {
            const QJsonObject player = value.toObject();
            // toString gives an empty string for a JSON value that is not a string, so the ids
            // match only if the query returns user_id as text.
            if (player["user_id"].toString() != client.loginID)
            {
                continue;
            }
            // The loop goes on after a match, so every row with this login id has to pass the
            // checks.
            found = true;
            EXPECT_EQ(player["device_type"].toString(), "Windows");
            EXPECT_EQ(player["client_id"].toString(), "tanks");
            EXPECT_EQ(player["facebook_id"].toString(), client.facebookID);
            EXPECT_FALSE(player["facebook_name"].toString().isEmpty());
        }
        EXPECT_TRUE(found) << client.loginID.toStdString() << " not in " << rows.toStdString();
    }
}
} // namespace
