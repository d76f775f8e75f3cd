/*
 * Checks how CCSettings::load() fills its text fields from environment variables and what it falls
 * back to without them. The environment belongs to the whole process, so the fixture unsets the
 * listed variables around each test. A test sets its variables first, then builds a fresh
 * CCSettings, loads it and compares the buffers.
 */
#include "engine/CCSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A variable that a test sets without unsetting it itself has to be listed here, or its value
// would leak into later tests.
const char *const names[] = {
    "KORVELIN_LOBBY_HOST",          "KORVELIN_BACKEND_HOST",   "KORVELIN_MODEL_HOST",
    "KORVELIN_FACEBOOK_LOGIN_HOST", "KORVELIN_GRAPH_HOST",     "KORVELIN_GRAPH_THROTTLE_DOMAIN",
    "KORVELIN_FACEBOOK_APP_ID",     "KORVELIN_FACEBOOK_SCOPE", "KORVELIN_PROXY_QUERY_ADDRESS",
    "KORVELIN_FACEBOOK_WEB_HOST",
};

class CCSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Running this before a test as well as after it keeps values inherited from the calling shell
    // out of the expected defaults.
    static void clear()
    {
        for (const char *name : names)
        {
            unsetenv(name);
        }
    }
};

TEST_F(CCSettingsTest, DefaultsPointAtTheLocalServices)
{
    CCSettings settings;
    settings.load();
    for (const CCText *host :
         {&settings.lobbyHost, &settings.backendHost, &settings.modelHost, &settings.facebookLoginHost,
          &settings.graphHost, &settings.proxyQueryAddress, &settings.facebookWebHost})
    {
        EXPECT_STREQ(host->buffer, "http://127.0.0.1:8421");
    }
    // Derived from the graph host by dropping the scheme; the port stays.
    EXPECT_STREQ(settings.graphThrottleDomain.buffer, "127.0.0.1:8421");
    EXPECT_STREQ(settings.facebookScope.buffer, "user_photos,publish_stream,");
    EXPECT_EQ(settings.facebookAppID.length, 15);
}

TEST_F(CCSettingsTest, EnvironmentOverridesEachSetting)
{
    struct Case
    {
        const char *variable;
        const char *value;
        // A pointer to member lets one loop check a different field in each row.
        CCText CCSettings::*field;
        const char *expected;
    };
    const Case cases[] = {
        {"KORVELIN_LOBBY_HOST", "https://lobby.example.org", &CCSettings::lobbyHost, "https://lobby.example.org"},
        {"KORVELIN_BACKEND_HOST", "http://backend.example.org/", &CCSettings::backendHost,
         "http://backend.example.org"},
        {"KORVELIN_MODEL_HOST", "models.example.org:8080", &CCSettings::modelHost, "http://models.example.org:8080"},
        {"KORVELIN_FACEBOOK_LOGIN_HOST", "https://www.facebook.com", &CCSettings::facebookLoginHost,
         "https://www.facebook.com"},
        {"KORVELIN_FACEBOOK_APP_ID", "123456789012345", &CCSettings::facebookAppID, "123456789012345"},
        {"KORVELIN_FACEBOOK_SCOPE", "public_profile", &CCSettings::facebookScope, "public_profile"},
        {"KORVELIN_PROXY_QUERY_ADDRESS", "http://www.example.org", &CCSettings::proxyQueryAddress,
         "http://www.example.org"},
        {"KORVELIN_LOBBY_HOST", "", &CCSettings::lobbyHost, "http://127.0.0.1:8421"}, // empty means unset
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.variable + std::string("=") + c.value);
        setenv(c.variable, c.value, 1);
        CCSettings settings;
        settings.load();
        EXPECT_STREQ((settings.*c.field).buffer, c.expected);
        // Unset here so that the next row sees only its own variable.
        unsetenv(c.variable);
    }
}

TEST_F(CCSettingsTest, ThrottleDomainFollowsTheGraphHostUnlessNamed)
{
    setenv("KORVELIN_GRAPH_HOST", "https://graph.example.com/v2/", 1);
    CCSettings derived;
    derived.load();
    EXPECT_STREQ(derived.graphHost.buffer, "https://graph.example.com/v2");
    EXPECT_STREQ(derived.graphThrottleDomain.buffer, "graph.example.com");

    // The graph host is still set, so this shows that the named domain wins over the derived one.
    setenv("KORVELIN_GRAPH_THROTTLE_DOMAIN", "example.com", 1);
    CCSettings named;
    named.load();
    EXPECT_STREQ(named.graphThrottleDomain.buffer, "example.com");
}

} // namespace
