// The JavaScript statements sent to the server page, and how server JSON values are read.
#include "multiplayer/ServerScripts.h"
#include "engine/CCText.h"
#include "multiplayer/ServerJSON.h"

#include <jansson.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Compares what the server code writes and reads against two tables. In the first, each row runs
// one ServerScripts function on a CCText and compares the finished JavaScript statement character
// by character, so spacing, quotes and escapes all count. In the second, one jansson object holds
// a member of each kind, and three ServerJSON readers take every key as text, float and integer. A
// reader that cannot use a member leaves the text alone or returns -1.
TEST(ServerScripts, EveryStatementHasItsExactText)
{
    // Text arguments arrive quoted, while the damage amount stays a bare 1. The three gotoLocation
    // floats share one quoted string with six decimals, so 0.25f becomes 0.250000. The
    // registerDevice lambda passes two values, so the 7 comes from the function itself.
    const struct
    {
        // Wraps each call in the same signature, so functions with different argument lists can
        // share one loop.
        std::function<void(CCText &)> build;
        const char *expected;
    } cases[] = {
        {[](CCText &s) { ServerScripts::login(s, "4711"); }, "login( \"4711\" );"},
        {[](CCText &s) { ServerScripts::serviceLoginID(s, "dedaduz.js"); }, "serviceLoginID( \"dedaduz.js\" );"},
        {[](CCText &s) { ServerScripts::pollNativeAppUpdates(s); }, "pollNativeAppUpdates();"},
        {[](CCText &s) { ServerScripts::forceDisconnect(s); }, "forceDisconnect();"},
        {[](CCText &s) { ServerScripts::registerDevice(s, "Windows", "tanks"); },
         "VozedevAvirez.registerDevice( \"Windows\", \"tanks\", 7 );"},
        {[](CCText &s) { ServerScripts::registerFacebook(s, "100001", "Ann Lee"); },
         "socket.emit( 'BSRegisterFacebook', \"100001\", \"Ann Lee\" );"},
        {[](CCText &s) { ServerScripts::registerPlayer(s, "TankHeavy", "1vs1"); },
         "VozedevAvirez.registerPlayer( \"TankHeavy\", \"1vs1\" );"},
        {[](CCText &s) { ServerScripts::registerPlayer(s, "TankLight", "BattleRoyale"); },
         "VozedevAvirez.registerPlayer( \"TankLight\", \"BattleRoyale\" );"},
        {[](CCText &s) { ServerScripts::unregisterPlayer(s); }, "VozedevAvirez.unregisterPlayer();"},
        {[](CCText &s) { ServerScripts::enteredGame(s, "g17"); }, "VozedevAvirez.enteredGame( \"g17\" );"},
        {[](CCText &s) { ServerScripts::exitedGame(s); }, "VozedevAvirez.exitedGame();"},
        {[](CCText &s) { ServerScripts::gotoLocation(s, 0.25f, 0.0f, -1.0f); },
         "VozedevAvirez.gotoLocation( \"0.250000,0.000000,-1.000000\" );"},
        {[](CCText &s) { ServerScripts::shootAt(s, "ai"); }, "VozedevAvirez.shootAt( \"ai\" );"},
        {[](CCText &s) { ServerScripts::registerPickup(s, "12", "healthpack", "p3"); },
         "socket.emit( 'BSRegisterPickup', { playerID:\"12\", pickupType:\"healthpack\", pickupID:\"p3\" } );"},
        {[](CCText &s) { ServerScripts::registerPickup(s, "12", "healthpack", ""); },
         "socket.emit( 'BSRegisterPickup', { playerID:\"12\", pickupType:\"healthpack\", pickupID:\"0\" } );"},
        {[](CCText &s) { ServerScripts::registerAttackDamage(s, "ai", "12", 1); },
         "socket.emit( 'BSRegisterAttackDamage', \"ai\", \"12\", 1 );"},
        {[](CCText &s) { ServerScripts::getLeaderboards(s, "weekly"); },
         "VozedevAvirez.getLeaderboards( \"weekly\" );"},
        // Values from the server or other players stay inside their literal.
        {[](CCText &s) { ServerScripts::shootAt(s, "\" ); steal(); ( \""); },
         "VozedevAvirez.shootAt( \"\\\" ); steal(); ( \\\"\" );"},
        {[](CCText &s) { ServerScripts::registerFacebook(s, "1", "a\nb</script>"); },
         "socket.emit( 'BSRegisterFacebook', \"1\", \"a\\nb\\u003C/script\\u003E\" );"},
    };
    for (const auto &c : cases)
    {
        // Starts non-empty because a statement must replace the old text; one that appended would
        // fail the comparison.
        CCText script("left over");
        c.build(script);
        EXPECT_STREQ(script.buffer, c.expected);
    }
}

TEST(ServerJSON, ValuesAreReadLeniently)
{
    json_t *object = json_loads(
        R"({"s":"abc","i":42,"big":12345678901,"r":1.5,"t":true,"f":false,"n":null,)"
        R"("a":[1],"ns":"3","nf":"2.5x","huge":1e300,"nan":"nan","inf":"-inf","hugetext":"1e39"})",
        0, nullptr);
    ASSERT_NE(object, nullptr);
    const struct
    {
        const char *key;
        const char *text; // null: unchanged
        // -1 means no usable number, but "abc" gives 0: text is read by its leading digits, and
        // there are none.
        float number;
        // Stricter for JSON numbers than for text: the real 1.5 gives -1, yet "2.5x" gives 2.
        // 12345678901 does not fit a 32-bit int, hence -1. "1e39" stops at the e and gives 1,
        // while as a float it is out of range.
        int integer;
    } cases[] = {
        {"s", "abc", 0.0f, 0},
        {"i", "42", 42.0f, 42},
        {"big", "12345678901", 12345678901.0f, -1},
        {"r", "1.500000", 1.5f, -1},
        {"t", "true", -1.0f, -1},
        {"f", "false", -1.0f, -1},
        {"n", nullptr, -1.0f, -1},
        {"a", nullptr, -1.0f, -1},
        {"missing", nullptr, -1.0f, -1},
        {"ns", "3", 3.0f, 3},
        {"nf", "2.5x", 2.5f, 2},
        // No infinity or NaN ever reaches the game as a number.
        {"huge", nullptr, -1.0f, -1},
        {"nan", "nan", -1.0f, 0},
        {"inf", "-inf", -1.0f, 0},
        {"hugetext", "1e39", -1.0f, 1},
    };
    for (const auto &c : cases)
    {
        // The sentinel shows that a failed read leaves the caller's text untouched.
        CCText text("before");
        EXPECT_EQ(ServerJSON::keyAsText(object, c.key, text), c.text != nullptr) << c.key;
        EXPECT_STREQ(text.buffer, c.text ? c.text : "before") << c.key;
        EXPECT_FLOAT_EQ(ServerJSON::keyAsNumber(object, c.key), c.number) << c.key;
        EXPECT_EQ(ServerJSON::keyAsInteger(object, c.key), c.integer) << c.key;
    }
    // json_loads returned a new reference, which the test owns and must release.
    json_decref(object);
}
} // namespace
