/*
 * Signs the player in through a web dialog and uses the resulting token for profile, picture and
 * login requests. StartLogin keeps one callback and suspends rendering; BuildLoginURL makes a
 * fresh state value that CheckLoginRedirect must find again before it stores the token;
 * FinishLogin resumes rendering and leaves the callback to an engine job. The request methods
 * share the token and add it only to addresses that MaySendToken accepts. Pictures, and profile
 * requests without refresh, try the cache first.
 */
#include "facebook/CCFBApi.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCDownloadLimits.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCLocks.h"
#include "engine/CCSettings.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"
#include "facebook/CCFBApiInterface.h"
#include "facebook/CCFBCallback.h"
#include "facebook/CCFBPhotoCallback.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <random>

CCText CCFBApi::accessToken;

namespace
{
// The callback of the login in progress (owned), or null when no login runs.
CCLambdaCallback *loginCallback = nullptr;
// The random value the running login's dialog must hand back with its redirect.
CCText loginState;

const char redirectPath[] = "/connect/login_success.html";

// Builds 32 hex digits of 4 random bits each, 128 bits in all. Each call replaces the former
// value, so a redirect that answers an earlier dialog no longer matches.
void makeLoginState()
{
    static const char hex[] = "0123456789abcdef";
    std::random_device source;
    loginState.set("");
    for (int i = 0; i < 32; ++i)
    {
        loginState.appendChar(hex[source() & 0xF]);
    }
}

// Query values are percent-encoded so that no id or token can add parameters of its own.
void appendQueryValue(CCText &url, const char *value)
{
    static const char hex[] = "0123456789ABCDEF";
    // Read as unsigned bytes: a negative char would be invalid for isalnum and would index outside
    // the hex table.
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(value ? value : ""); *c; ++c)
    {
        if (std::isalnum(*c) || *c == '-' || *c == '_' || *c == '.' || *c == '~')
        {
            url.appendChar(static_cast<char>(*c));
        }
        else
        {
            url.appendChar('%');
            // High half first, then low: "|" is 0x7C and becomes "%7C".
            url.appendChar(hex[*c >> 4]);
            url.appendChar(hex[*c & 0xF]);
        }
    }
}

// A text shorter than the prefix is no match: its ending zero differs from the prefix character
// there, which stops the loop before it reads further.
bool startsWithNoCase(const char *text, const char *prefix)
{
    for (; *prefix; ++text, ++prefix)
    {
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
        {
            return false;
        }
    }
    return true;
}

// Takes the bare host, without brackets or port. The length is needed because the host is a piece
// of a longer address and has no ending zero of its own.
bool isLoopbackHost(const char *host, int length)
{
    if (length == 9 && startsWithNoCase(host, "localhost"))
    {
        return true;
    }
    if ((length == 3 && std::strncmp(host, "::1", 3) == 0) ||
        (length == 15 && std::strncmp(host, "0:0:0:0:0:0:0:1", 15) == 0))
    {
        return true;
    }
    // 127.0.0.0/8 as a literal address: four decimal parts of 0 to 255 without leading zeros.
    // Other spellings are not taken: "127.0.0.256" is a host name that DNS may send anywhere,
    // and short or zero-led forms ("127.1", "127.0.0.01") are read differently by resolvers.
    if (length < 7 || std::strncmp(host, "127.", 4) != 0)
    {
        return false;
    }
    int parts = 0;
    for (int i = 0; i < length;)
    {
        int digits = 0;
        int value = 0;
        // Reads up to four digits, one more than allowed, so that an overlong part is noticed
        // below while value stays small.
        while (i < length && std::isdigit(static_cast<unsigned char>(host[i])) && digits < 4)
        {
            value = value * 10 + (host[i] - '0');
            ++digits;
            ++i;
        }
        // host[i - digits] is the first digit of this part: "01" has two digits and starts with 0,
        // so it is refused, while a single "0" passes.
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && host[i - digits] == '0'))
        {
            return false;
        }
        ++parts;
        if (i == length)
        {
            break;
        }
        // After a part only a dot may follow, and after the fourth part nothing may.
        if (host[i] != '.' || parts == 4)
        {
            return false;
        }
        ++i;
        // A dot at the very end has no part after it.
        if (i == length)
        {
            return false;
        }
    }
    // Reached when the host ends right after a part: "127.0.1" is long enough to get here but has
    // only three parts.
    return parts == 4;
}

// Looks up key in "a=1&b=2" (the part between start and end); true with its value when present.
bool findParameter(const char *start, const char *end, const char *key, CCText &value)
{
    const size_t keyLength = std::strlen(key);
    const char *entry = start;
    while (entry < end)
    {
        const char *entryEnd = static_cast<const char *>(std::memchr(entry, '&', static_cast<size_t>(end - entry)));
        if (!entryEnd)
        {
            entryEnd = end;
        }
        // The entry must be longer than the key, which keeps the "=" test inside it. Comparing
        // from the entry's start means "mystate=1" does not answer for "state".
        if (static_cast<size_t>(entryEnd - entry) > keyLength && std::strncmp(entry, key, keyLength) == 0 &&
            entry[keyLength] == '=')
        {
            // For "state=ab" and a key of 5 characters the value is 8 - 5 - 1 = 2 bytes. The first
            // matching entry wins, and the value is taken as it stands, without percent-decoding.
            value.setBytes(entry + keyLength + 1, static_cast<int>(entryEnd - entry - keyLength - 1));
            return true;
        }
        entry = entryEnd + 1;
    }
    return false;
}

// Wraps a plain function as a job. Only lambdas without captures convert to one, so the work must
// find its data in statics and globals.
class ThreadCallback : public CCLambdaCallback
{
public:
    explicit ThreadCallback(void (*work)()) : work(work) {}
    void run() override { work(); }

private:
    void (*work)();
};

// Runs a served or refused reply's callback, then frees the request record and the callback.
class NextUpdate : public CCLambdaCallback
{
public:
    NextUpdate(CCURLRequest *request, CCURLCallback *callback) : request(request), callback(callback)
    {
        this->callback->request = request;
    }
    void run() override { callback->run(); }

private:
    // Members are destroyed in reverse order, so the callback goes first and its request pointer
    // is still valid in its destructor. Keep this order.
    std::unique_ptr<CCURLRequest> request;
    std::unique_ptr<CCURLCallback> callback;
};

// Reports a network error without sending anything. The callback runs before this returns, and the
// temporary NextUpdate frees both it and the request at the end of the statement.
void runFailed(CCURLCallback *callback, const char *address)
{
    std::unique_ptr<CCURLRequest> request(new CCURLRequest());
    request->url.set(address);
    request->state = CCURLRequest::StateNetworkError;
    NextUpdate(request.release(), callback).run();
}
} // namespace

// Takes ownership of the callback. While another login runs, or without an engine, it is deleted
// without being run. Rendering stays suspended until FinishLogin.
void CCFBApi::StartLogin(CCLambdaCallback *callback)
{
    if (loginCallback || !gEngine)
    {
        delete callback;
        return;
    }
    gEngine->renderSuspended = true;
    loginCallback = callback;
    gEngine->queueNativeJob(new ThreadCallback([]() {
        // Without a platform side there is no window to sign in with: the login ends at once.
        if (CCAppManagerBase::instance())
        {
            CCAppManagerBase::FBLoginOpen(true);
        }
        else
        {
            FinishLogin();
        }
    }));
}

namespace
{
// Overwrites the token's bytes before the text is reused, so no copy lingers in memory.
void wipeToken()
{
    if (CCFBApi::accessToken.buffer && CCFBApi::accessToken.capacity > 0)
    {
        // Clears the whole capacity rather than the current length, since the buffer may still
        // hold the tail of a longer earlier text.
        std::memset(CCFBApi::accessToken.buffer, 0, static_cast<size_t>(CCFBApi::accessToken.capacity));
    }
    CCFBApi::accessToken.set("");
}
} // namespace

void CCFBApi::ClearAccessToken()
{
    wipeToken();
}

bool CCFBApi::IsLoginInProgress()
{
    return loginCallback != nullptr;
}

// Ends the login whether or not a token was stored; the callback can tell by accessToken.
// IsLoginInProgress stays true until the engine job below has taken the callback, so no new login
// can start in between.
void CCFBApi::FinishLogin()
{
    if (!loginCallback || !gEngine)
    {
        return;
    }
    gEngine->renderSuspended = false;
    CCAppManagerBase::GLViewShow(true, true);
    // The state is used up: CheckLoginRedirect refuses an empty one, so a late redirect cannot
    // store a token.
    loginState.set("");
    gEngine->queueEngineJob(new ThreadCallback([]() {
        if (!accessToken.isEmpty() && gEngine && gEngine->urlManager)
        {
            // Only the profile API's own requests are spaced: the lobby, models and pictures may
            // share its host and must not wait behind it.
            gEngine->urlManager->addThrottle(CCSettings::current().graphThrottleDomain.buffer, 1.0f);
        }
        // The pointer is cleared before the callback runs, so the callback may itself start a new
        // login without being refused or having its new callback overwritten.
        CCLambdaCallback *callback = loginCallback;
        loginCallback = nullptr;
        if (callback)
        {
            callback->run();
            delete callback;
        }
    }));
}

// The old token is wiped before the new one is copied, so token must not point into accessToken's
// own buffer. Null leaves the player without a token.
void CCFBApi::SetAccessToken(const char *token)
{
    wipeToken();
    accessToken.set(token ? token : "");
}

// Both the login address and the redirect check build on this, so the page asked for and the page
// recognised are the same.
void CCFBApi::BuildRedirectURL(CCText &url)
{
    url.set(CCSettings::current().facebookLoginHost.buffer);
    url.append(redirectPath);
}

// Leaves url empty when the login host is refused; the state value is then not renewed. Otherwise
// every call makes a new state, so only the address built last can complete the login.
void CCFBApi::BuildLoginURL(CCText &url)
{
    const CCSettings &settings = CCSettings::current();
    url.set("");
    // The dialog takes the player's password: only over HTTPS, or to the local stand-in.
    if (!MaySendToken(settings.facebookLoginHost.buffer))
    {
        return;
    }
    makeLoginState();
    CCText redirect;
    BuildRedirectURL(redirect);
    url.set(settings.facebookLoginHost.buffer);
    url.append("/dialog/oauth?client_id=");
    url.append(settings.facebookAppID);
    url.append("&redirect_uri=");
    url.append(redirect);
    url.append("&type=user_agent&display=popup&scope=");
    url.append(settings.facebookScope);
    url.append("&state=");
    url.append(loginState);
}

// True means that the dialog has reached its success page and is over, not that a token was
// granted. False means another page, and the login goes on.
bool CCFBApi::CheckLoginRedirect(const char *url)
{
    CCText redirect;
    BuildRedirectURL(redirect);
    // The success page itself, not an address that merely mentions it.
    if (!url || !CCText::startsWith(url, redirect.buffer))
    {
        return false;
    }
    const char *rest = url + redirect.length;
    // The path must end here: "login_success.html5" starts with the right text but is a different
    // page.
    if (*rest != '\0' && *rest != '#' && *rest != '?')
    {
        return false;
    }

    const char *fragment = std::strchr(rest, '#');
    const char *query = *rest == '?' ? rest + 1 : nullptr;
    // The query stops where the fragment starts, so a parameter in the fragment is not read as
    // part of the query.
    const char *queryEnd = fragment ? fragment : rest + std::strlen(rest);
    CCText state;
    CCText token;
    bool stateFound = false;
    if (fragment)
    {
        const char *fragmentEnd = fragment + std::strlen(fragment);
        stateFound = findParameter(fragment + 1, fragmentEnd, "state", state);
        // The token is accepted from the fragment only; the state may also come from the query, as
        // the next step allows.
        findParameter(fragment + 1, fragmentEnd, "access_token", token);
    }
    if (!stateFound && query)
    {
        stateFound = findParameter(query, queryEnd, "state", state);
    }

    // A redirect without a token (a refused dialog), or one that does not carry this login's
    // state (a page that was not opened by this login), ends the login without a token.
    if (stateFound && !loginState.isEmpty() && state == loginState && !token.isEmpty())
    {
        SetAccessToken(token.buffer);
    }
    return true;
}

// Any host will do over HTTPS, but plain HTTP is accepted only for this machine itself. Other
// schemes, and null, are refused.
bool CCFBApi::MaySendToken(const char *address)
{
    if (!address)
    {
        return false;
    }
    if (startsWithNoCase(address, "https://"))
    {
        return true;
    }
    if (!startsWithNoCase(address, "http://"))
    {
        return false;
    }
    const char *authority = address + 7;
    const char *authorityEnd = authority;
    while (*authorityEnd && *authorityEnd != '/' && *authorityEnd != '?' && *authorityEnd != '#')
    {
        ++authorityEnd;
    }
    // Credentials before an "@" are not the host.
    for (const char *c = authority; c < authorityEnd; ++c)
    {
        if (*c == '@')
        {
            // The loop goes on after a match, so the last "@" decides where the host starts.
            authority = c + 1;
        }
    }
    const char *host = authority;
    const char *hostEnd = authorityEnd;
    // An IPv6 address contains colons itself, so its end is found by the closing bracket and not
    // by the port's colon.
    if (*host == '[')
    {
        ++host;
        hostEnd = static_cast<const char *>(std::memchr(host, ']', static_cast<size_t>(authorityEnd - host)));
        if (!hostEnd)
        {
            return false;
        }
    }
    else
    {
        const char *colon = static_cast<const char *>(std::memchr(host, ':', static_cast<size_t>(authorityEnd - host)));
        if (colon)
        {
            // Cuts the port off: "localhost:8080" leaves the 9 characters that isLoopbackHost
            // compares.
            hostEnd = colon;
        }
    }
    return isLoopbackHost(host, static_cast<int>(hostEnd - host));
}

// Slashes become dots so that the path gives one file name and no subfolders: "me/friends" is kept
// as "cache/fbapi/me.friends.txt".
void CCFBApi::GraphCacheName(CCText &name, const char *path)
{
    name.set("cache/fbapi/");
    CCText flat(path ? path : "");
    flat.replaceChar('/', '.');
    name.append(flat);
    name.append(".txt");
}

void CCFBApi::PhotoCacheName(CCText &name, const char *id)
{
    name.set("cache/photos/");
    name.append(id ? id : "");
    name.append(".jpg");
}

// True means the callback now belongs to a queued job, which runs it later with the cached data.
// False leaves it with the caller, who must still run or free it. An empty file counts as no copy.
bool CCFBApi::ProcessCache(const char *address, const char *cacheName, CCURLCallback *callback, int priority)
{
    if (!gEngine || !callback)
    {
        return false;
    }
    CCText data;
    if (CCFileManager::readCachedFile(cacheName, data) <= 0)
    {
        return false;
    }
    CCURLRequest *request = new CCURLRequest();
    request->url.set(address);
    request->cacheFile.set(cacheName);
    request->state = CCURLRequest::StateFromCache;
    request->data = std::move(data);
    NextUpdate *job = new NextUpdate(request, callback);
    if (priority > 0)
    {
        gEngine->queueEngineJob(job);
    }
    else
    {
        // Here the job is added to the shared list directly, so the lock must be held until the
        // add is done.
        CCLockA lock;
        gEngine->engineJobs.add(job);
    }
    return true;
}

// Owns the callback from here on and answers it in one of three ways: from the cache in a later
// job, with a network error before this returns, or from the network.
void CCFBApi::RequestGraph(CCURLCallback *callback, const char *path, int priority, bool refresh)
{
    if (!callback)
    {
        return;
    }
    const CCSettings &settings = CCSettings::current();
    CCText address(settings.graphHost.buffer);
    address.append("/");
    address.append(path ? path : "");
    CCText cacheName;
    GraphCacheName(cacheName, path);

    // The address has no token yet, so neither a cached reply nor a failed one carries it in its
    // request.
    if (!refresh && ProcessCache(address.buffer, cacheName.buffer, callback, priority))
    {
        return;
    }
    if (accessToken.isEmpty() || !MaySendToken(address.buffer) || !gEngine || !gEngine->urlManager)
    {
        runFailed(callback, address.buffer);
        return;
    }
    address.append(address.contains("?") ? "&access_token=" : "?access_token=");
    appendQueryValue(address, accessToken.buffer);
    // useCache is false because the cache was already tried or deliberately skipped; the file name
    // is still given so that the reply is saved. The throttle name must be the one FinishLogin
    // registers, or nothing is spaced.
    gEngine->urlManager->requestURL(address.buffer, new CCFBCallback(callback, cacheName.buffer), priority,
                                    cacheName.buffer, false, -1, 0.0f, settings.graphThrottleDomain.buffer);
}

// A picture already in the cache is reported before this returns. Otherwise the request goes out
// even without a token, which is merely left off the address.
void CCFBApi::RequestProfileThumb(CCFBApiInterface *requester, const char *id, int priority)
{
    if (!requester)
    {
        return;
    }
    CCText cacheName;
    PhotoCacheName(cacheName, id);
    if (CCFileManager::doesFileExist(cacheName.buffer, ResourceCache))
    {
        requester->photoDownloaded(CCURLRequest::StateFromCache, nullptr, id, cacheName.buffer);
        return;
    }
    if (!gEngine || !gEngine->urlManager)
    {
        return;
    }
    CCText address(CCSettings::current().backendHost.buffer);
    address.append("/backend/facebook.php?profilethumb=");
    appendQueryValue(address, id);
    // The requester is told the address without the token.
    const CCText shown(address.buffer);
    if (!accessToken.isEmpty() && MaySendToken(address.buffer))
    {
        address.append("&token=");
        appendQueryValue(address, accessToken.buffer);
    }
    // The URL manager is given no cache file, so it does not save the reply itself; the name goes
    // to the photo callback. Pictures have their own size limit.
    gEngine->urlManager->requestURL(address.buffer,
                                    new CCFBPhotoCallback(requester, id, cacheName.buffer, shown.buffer), priority,
                                    nullptr, false, 0, 0.0f, nullptr, CCDownloadLimits::photoBytes);
}

// Sent without a callback, so nobody learns the outcome. Without a token, or with a host that may
// not receive it, nothing is sent.
void CCFBApi::PostLogin()
{
    CCText address(CCSettings::current().backendHost.buffer);
    address.append("/backend/facebook.php?post&client=");
    address.append(KORVELIN_CLIENT_ID);
    if (accessToken.isEmpty() || !MaySendToken(address.buffer) || !gEngine || !gEngine->urlManager)
    {
        return;
    }
    address.append("&token=");
    appendQueryValue(address, accessToken.buffer);
    gEngine->urlManager->requestURL(address.buffer, nullptr, 0);
}
