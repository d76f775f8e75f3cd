// Sign-in state, token rules and the profile API's cache paths, without the network.
#include "../platform/support/OnlineTestKit.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCText.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"
#include "facebook/CCFBApi.h"
#include "facebook/CCFBApiInterface.h"
#include "facebook/CCFBCallback.h"
#include "facebook/CCFBPhotoCallback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The state value the last BuildLoginURL put into the address.
std::string stateOf(const CCText &loginURL)
{
    const char *state = std::strstr(loginURL.buffer, "&state=");
    // Skips the seven characters of "&state=" and takes all the rest, so this works only while the
    // state is the last parameter of the address.
    return state ? std::string(state + 7) : std::string();
}

TEST(FacebookLogin, TheTokenGoesOnlyOverHTTPSOrToLoopback)
{
    const struct
    {
        const char *address;
        bool allowed;
    } cases[] = {
        {"https://graph.example.com/me", true},
        {"HTTPS://graph.example.com", true},
        {"http://127.0.0.1:8421/me", true},
        {"http://127.3.4.5/me", true},
        {"http://localhost:8421/backend", true},
        {"http://[::1]:8421/x", true},
        {"http://graph.example.com/me", false},
        {"http://127.0.0.1.example.com/me", false},
        {"http://127.0.0.1@evil.example.com/me", false},
        {"http://evil.example.com@127.0.0.1/me", true},
        {"http://1270.0.0.1/", false},
        {"http://127..0.1/", false},
        {"http://127.255.255.255:8421/me", true},
        {"http://127.0.0.256/me", false},
        {"http://127.0.0.1234/me", false},
        {"http://127.0.0.01/me", false},
        {"http://127.1/me", false},
        {"http://127.0.0.1./me", false},
        {"http://127.0.0.1.2/me", false},
        {"ftp://127.0.0.1/", false},
        {"127.0.0.1:8421", false},
        {"", false},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(CCFBApi::MaySendToken(c.address), c.allowed) << c.address;
    }
    EXPECT_FALSE(CCFBApi::MaySendToken(nullptr));
}

TEST(FacebookLogin, TheDialogAddressCarriesAFreshState)
{
    CCText first;
    CCText second;
    CCFBApi::BuildLoginURL(first);
    CCFBApi::BuildLoginURL(second);
    CCText redirect;
    CCFBApi::BuildRedirectURL(redirect);
    // The dialog and the success page share one base address, so cutting the page's path off the
    // redirect gives the start of the expected dialog address. The state differs on each build and
    // is therefore left out of this comparison.
    const std::string expectedStart =
        std::string(redirect.buffer).substr(0, redirect.length - std::strlen("/connect/login_success.html")) +
        "/dialog/oauth?client_id=421842184218421&redirect_uri=" + redirect.buffer +
        "&type=user_agent&display=popup&scope=user_photos,publish_stream,&state=";
    EXPECT_EQ(std::string(first.buffer).substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(stateOf(first).size(), 32u);
    EXPECT_NE(stateOf(first), stateOf(second));
}

TEST(FacebookLogin, OnlyTheSuccessPageWithThisLoginsStateGivesAToken)
{
    CCText loginURL;
    // This has to run before the redirects are checked, since it sets the state that a redirect
    // must bring back.
    CCFBApi::BuildLoginURL(loginURL);
    const std::string state = stateOf(loginURL);
    CCText redirectText;
    CCFBApi::BuildRedirectURL(redirectText);
    const std::string redirect = redirectText.buffer;

    // The return value and the token are judged apart: successPage says whether the address is the
    // success page at all, and a token is taken only if that page also carries this login's state
    // and a token that is not empty. The refused pages contain the redirect address inside a
    // query, continue its host or file name, or lack its last five characters, ".html".
    const struct
    {
        std::string url;
        bool successPage;
        const char *token; // null: no token taken
    } cases[] = {
        {redirect + "#access_token=abc123&expires_in=3600&state=" + state, true, "abc123"},
        {redirect + "#state=" + state + "&access_token=xyz", true, "xyz"},
        {redirect + "#access_token=abc123&expires_in=3600&state=wrong", true, nullptr},
        {redirect + "#access_token=abc123", true, nullptr},
        {redirect + "?error=access_denied&error_reason=user_denied&state=" + state, true, nullptr},
        {redirect + "#access_token=&state=" + state, true, nullptr},
        {redirect, true, nullptr},
        {"http://evil.example.com/?next=" + redirect + "#access_token=abc123&state=" + state, false, nullptr},
        {redirect + ".evil.example.com#access_token=abc123&state=" + state, false, nullptr},
        {redirect.substr(0, redirect.size() - 5) + "#access_token=abc123&state=" + state, false, nullptr},
    };
    for (const auto &c : cases)
    {
        // The token is static, so one taken by an earlier row would otherwise pass for this row's
        // result.
        CCFBApi::ClearAccessToken();
        EXPECT_EQ(CCFBApi::CheckLoginRedirect(c.url.c_str()), c.successPage) << c.url;
        EXPECT_STREQ(CCFBApi::accessToken.buffer, c.token ? c.token : "") << c.url;
    }
    CCFBApi::ClearAccessToken();
}

TEST(FacebookGraph, RefusalsBecomeState4AndLeaveNoCachedCopy)
{
    // Copies the state at the moment the wrapped callback runs, which shows what CCFBCallback made
    // of the request before passing it on.
    class Capture : public CCURLCallback
    {
    public:
        explicit Capture(int &state) : state(state) {}
        void run() override { state = request->state; }
        int &state;
    };
    // A length of 0 means the body is measured with strlen. The row starting with two zero bytes
    // must state its length, 2 + 14 = 16, because strlen would stop at once. A body that is
    // exactly "false" is a refusal, but "falsey" or a profile whose name is "false" is a normal
    // reply and ends as state 5.
    const struct
    {
        const char *body;
        int length;
        int state;
    } cases[] = {
        {"false", 0, 4},
        {"{\"error\":{\"type\":\"OAuthException\"}}", 0, 4},
        {"\0\0OAuthException", 16, 4},
        {"{\"id\":\"1\",\"name\":\"false\"}", 0, 5},
        {"falsey", 0, 5},
    };
    for (auto c : cases)
    {
        c.length = c.length > 0 ? c.length : static_cast<int>(std::strlen(c.body));
        // The copy is saved first, so the last check of the loop can tell a refusal that removes
        // it from a good reply that leaves it.
        ASSERT_TRUE(CCFileManager::saveCachedFile("cache/fbapi/refusal.txt", c.body, c.length));
        int state = -1;
        CCURLRequest request;
        request.state = CCURLRequest::StateDownloaded;
        request.data.setBytes(c.body, c.length);
        CCFBCallback callback(new Capture(state), "cache/fbapi/refusal.txt");
        // No URL manager takes part here: the test sets the request and calls run() itself, as
        // would happen at the end of a download.
        callback.request = &request;
        callback.run();
        EXPECT_EQ(state, c.state) << c.body;
        EXPECT_EQ(CCFileManager::doesFileExist("refusal.txt", ResourceCache), c.state == 5) << c.body;
    }
}

// A refusal as an HTTP 4xx arrives as a failed request whose body is kept apart from the data,
// which a stale cached copy may have filled: it still ends as state 4 and serves no copy.
TEST(FacebookGraph, ARefusedErrorReplyIsState4AndServesNoCachedCopy)
{
    // Keeps the data as well as the state, because a refusal must also empty the stale copy that
    // the request had been filled with.
    class Copy : public CCURLCallback
    {
    public:
        Copy(int &state, std::string &data) : state(state), data(data) {}
        void run() override
        {
            state = request->state;
            data = request->data.cString();
        }
        int &state;
        std::string &data;
    };
    const char oauth[] =
        "{\"error\":{\"message\":\"Invalid OAuth access token.\",\"type\":\"OAuthException\",\"code\":190}}";
    // The error body matters only when the request failed. An OAuthException turns a network error
    // or a stale copy into state 4 with no data, while "not found" leaves the stale copy in use
    // and an empty error body leaves a plain network error. In the last row the download
    // succeeded, so the same OAuthException text changes nothing.
    const struct
    {
        int state;
        const char *errorBody;
        const char *data;
        int expectedState;
        const char *expectedData;
    } cases[] = {
        {CCURLRequest::StateNetworkError, oauth, "", 4, ""},
        {CCURLRequest::StateStaleCache, oauth, "{\"id\":\"1\"}", 4, ""},
        {CCURLRequest::StateStaleCache, "not found", "{\"id\":\"1\"}", CCURLRequest::StateStaleCache, "{\"id\":\"1\"}"},
        {CCURLRequest::StateNetworkError, "", "", CCURLRequest::StateNetworkError, ""},
        {CCURLRequest::StateDownloaded, oauth, "{\"id\":\"1\"}", CCURLRequest::StateDownloaded, "{\"id\":\"1\"}"},
    };
    for (const auto &c : cases)
    {
        CCURLRequest request;
        request.state = c.state;
        request.errorBody.set(c.errorBody);
        request.data.set(c.data);
        int state = -1;
        std::string data;
        CCFBCallback copying(new Copy(state, data), "cache/fbapi/errorpath.txt");
        copying.request = &request;
        copying.run();
        EXPECT_EQ(state, c.expectedState) << c.state << " " << c.errorBody;
        EXPECT_EQ(data, c.expectedData) << c.state << " " << c.errorBody;
    }
}

// Writes each answer down as one line of text, so a single comparison covers the state, address,
// id and cache path. A null address appears as "-".
class Requester : public CCFBApiInterface
{
public:
    void photoDownloaded(int state, const char *url, const char *id, const char *cacheFile) override
    {
        results.push_back(std::to_string(state) + " " + (url ? url : "-") + " " + id + " " + cacheFile);
    }
    std::vector<std::string> results;
};

TEST(FacebookPictures, OnlyAJPEGReplyIsKept)
{
    // The header name must match as a whole but in either letter case: "content-type" counts and
    // "Content-Type-X" does not. An empty body is refused even when its type says image.
    const struct
    {
        const char *name;
        const char *value;
        const char *body;
        int state;
    } cases[] = {
        {"Content-Type", "image/jpg", "\xFF\xD8\xFF jpeg", 5},
        {"content-type", "image/jpg", "\xFF\xD8\xFF jpeg", 5},
        {"Content-Type-X", "image/jpg", "\xFF\xD8\xFF jpeg", 4},
        {"Content-Type", "text/html", "<html>", 4},
        {"Content-Type", "image/jpg", "", 4},
    };
    for (const auto &c : cases)
    {
        // Removes the picture an accepted row left behind; otherwise a refused row would find that
        // file and fail its check.
        CCFileManager::deleteCachedFile("cache/photos/77.jpg");
        Requester requester;
        CCURLRequest request;
        request.state = CCURLRequest::StateDownloaded;
        // A security header whose name merely contains Content-Type comes first, as servers send it.
        request.headerNames.add(new CCText("X-Content-Type-Options"));
        request.headerValues.add(new CCText("nosniff"));
        // Names and values are two lists matched by position, so each name needs its value added
        // at the same time.
        request.headerNames.add(new CCText(c.name));
        request.headerValues.add(new CCText(c.value));
        request.data.set(c.body);
        CCFBPhotoCallback callback(&requester, "77", "cache/photos/77.jpg", "http://backend/pic?profilethumb=77");
        callback.request = &request;
        callback.run();
        ASSERT_EQ(requester.results.size(), 1u);
        EXPECT_EQ(requester.results[0],
                  std::to_string(c.state) + " http://backend/pic?profilethumb=77 77 cache/photos/77.jpg");
        EXPECT_EQ(CCFileManager::doesFileExist("77.jpg", ResourceCache), c.state == 5) << c.name << " " << c.value;
        // The header texts were allocated for this row, and the lists have to be told to delete
        // them.
        request.headerNames.deleteObjects();
        request.headerValues.deleteObjects();
    }

    // A requester that is gone is not called.
    CCURLRequest request;
    request.state = CCURLRequest::StateNetworkError;
    Requester *gone = new Requester();
    // The callback is made while the requester still exists and run after it is deleted, so it has
    // to notice the deletion itself. There is nothing to compare afterwards; the test passes if
    // run() returns without touching the dead object.
    CCFBPhotoCallback callback(gone, "78", "cache/photos/78.jpg", "x");
    delete gone;
    callback.request = &request;
    callback.run();
}
} // namespace
