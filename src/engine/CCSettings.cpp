/*
 * Fills the settings from a table that ties each field to its environment variable, default and
 * kind. load() walks the table, tidies the host entries as it goes, and derives the throttle
 * domain last because that needs the finished graphHost. current() runs load() once and hands
 * every caller the same read-only object.
 */
#include "engine/CCSettings.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Every service defaults to the local stand-ins started by scripts/run.sh.
constexpr const char *localServices = "http://127.0.0.1:8421";

enum class Kind
{
    Host, // trailing "/" dropped, "http://" added when no scheme is given
    Text,
};

struct Setting
{
    // A pointer to member lets the one table serve whichever CCSettings object load() is called
    // on. A new field needs a row here, or load() will not set it.
    CCText CCSettings::*field;
    const char *environmentName;
    const char *defaultValue; // null: derived after loading (see load)
    Kind kind;
};

const Setting settings[] = {
    {&CCSettings::lobbyHost, "KORVELIN_LOBBY_HOST", localServices, Kind::Host},
    {&CCSettings::backendHost, "KORVELIN_BACKEND_HOST", localServices, Kind::Host},
    {&CCSettings::modelHost, "KORVELIN_MODEL_HOST", localServices, Kind::Host},
    {&CCSettings::facebookLoginHost, "KORVELIN_FACEBOOK_LOGIN_HOST", localServices, Kind::Host},
    {&CCSettings::facebookWebHost, "KORVELIN_FACEBOOK_WEB_HOST", localServices, Kind::Host},
    {&CCSettings::graphHost, "KORVELIN_GRAPH_HOST", localServices, Kind::Host},
    {&CCSettings::graphThrottleDomain, "KORVELIN_GRAPH_THROTTLE_DOMAIN", nullptr, Kind::Text},
    {&CCSettings::facebookAppID, "KORVELIN_FACEBOOK_APP_ID", "421842184218421", Kind::Text},
    {&CCSettings::facebookScope, "KORVELIN_FACEBOOK_SCOPE", "user_photos,publish_stream,", Kind::Text},
    {&CCSettings::proxyQueryAddress, "KORVELIN_PROXY_QUERY_ADDRESS", localServices, Kind::Host},
};

void dropTrailingSlashes(CCText &text)
{
    // Text made only of slashes ends up empty. When length is 0 the buffer is not read, so it may
    // be null.
    int length = text.length;
    while (length > 0 && text.buffer[length - 1] == '/')
    {
        --length;
    }
    if (length != text.length)
    {
        text.truncate(length);
    }
}

// "scheme://host:port/path" -> "host:port".
void setAuthority(CCText &out, const char *address)
{
    // Without a scheme the authority starts at the first character. If nothing precedes the first
    // delimiter, setBytes() gets length 0 and leaves out empty.
    const char *start = std::strstr(address, "://");
    start = start ? start + 3 : address;
    const char *end = start;
    while (*end && *end != '/' && *end != '?' && *end != '#')
    {
        ++end;
    }
    out.setBytes(start, static_cast<int>(end - start));
}
}

void CCSettings::load()
{
    for (const Setting &setting : settings)
    {
        CCText &field = this->*setting.field;
        const char *value = std::getenv(setting.environmentName);
        // A variable set to an empty string counts as unset, so it cannot blank out a default.
        if (value && *value)
        {
            field.set(value);
        }
        else if (setting.defaultValue)
        {
            field.set(setting.defaultValue);
        }
        else
        {
            // Clears whatever an earlier load() left, so that the value is derived again below.
            field.set("");
        }
        if (setting.kind == Kind::Host)
        {
            dropTrailingSlashes(field);
            if (!field.isEmpty() && !field.contains("://"))
            {
                // A bare "host:port" means plain HTTP, as the stand-in services speak.
                CCText withScheme("http://");
                withScheme.append(field);
                field.assign(withScheme);
            }
        }
    }
    // The throttle follows the profile API unless it is named on its own.
    if (graphThrottleDomain.isEmpty())
    {
        // The loop has always given graphHost a text, and truncating keeps its buffer, so the
        // pointer passed here is not null.
        setAuthority(graphThrottleDomain, graphHost.buffer);
    }
}

const CCSettings &CCSettings::current()
{
    // A function-local static is initialised on the first call only, so the returned reference
    // stays valid for the rest of the run.
    static const CCSettings loaded = [] {
        CCSettings settings;
        settings.load();
        return settings;
    }();
    return loaded;
}
