// Sign-in through the stand-in's dialog in a real web view, and the profile API against the
// stand-in services: Graph replies with their cache, and profile pictures through the backend.
#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/ServicesProcess.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCFileManager.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCText.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLManager.h"
#include "engine/CCURLRequest.h"
#include "facebook/CCFBApi.h"
#include "facebook/CCFBApiInterface.h"
#include "platform/CCAppManager.h"
#include "platform/CCFBWebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <jansson.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Counts into a variable of the test, which must outlive the login that holds the callback.
class CountingCallback : public CCLambdaCallback
{
public:
    explicit CountingCallback(int &runs) : runs(runs) {}
    void run() override { ++runs; }
    int &runs;
};

// Zero runs and state -1 mean that no answer has come yet, so a request that was never answered
// cannot be taken for a finished one.
struct GraphResult
{
    int runs = 0;
    int state = -1;
    std::string data;
};

// Copies the answer out while the request is at hand, so the test can examine it after later
// frames. The count shows whether an answer came inside the call or in a later frame.
class GraphCallback : public CCURLCallback
{
public:
    explicit GraphCallback(GraphResult &result) : result(result) {}
    void run() override
    {
        result.runs += 1;
        result.state = request->state;
        result.data.assign(request->data.cString(), request->data.length);
    }
    GraphResult &result;
};

class Requester : public CCFBApiInterface
{
public:
    void photoDownloaded(int state, const char *url, const char *id, const char *cacheFile) override
    {
        states.push_back(state);
        lastURL = url ? url : "";
        (void)id;
        (void)cacheFile;
    }
    std::vector<int> states;
    std::string lastURL;
};

// The folder name is appended without a slash, which relies on the root path ending in one.
QString cacheDirectory()
{
    return QString::fromUtf8(applicationRootPath()) + "cache";
}

// Each test gets a new engine and starts without a token. The token is static and would otherwise
// carry over from one test to the next, so it is cleared on both sides.
class FacebookSignInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_SERVICES();
        OnlineTestKit::createEngine();
        bridge = std::make_unique<CCAppManager>();
        CCFBApi::ClearAccessToken();
    }

    void TearDown() override
    {
        // Gives a login window up to two seconds to close while the engine still exists, since
        // frames can no longer run once it is deleted.
        OnlineTestKit::runFramesUntil([] { return CCFBWebView::current() == nullptr; }, 2000);
        OnlineTestKit::deleteEngine();
        bridge.reset();
        CCFBApi::ClearAccessToken();
        // Only a test that stopped the services has set stoppedServices. They are started again
        // here so that the next test finds them running.
        if (!OnlineTestKit::services() && stoppedServices)
        {
            stoppedServices->restart();
        }
    }

    // Starts a login and waits for the dialog's form.
    bool openDialog()
    {
        CCFBApi::StartLogin(new CountingCallback(callbackRuns));
        // The window exists before its page has loaded, so the password field is the sign that the
        // form can be used. String() turns the script's true into text that can be compared.
        return OnlineTestKit::runFramesUntil(
            [&] { return CCFBWebView::current() && evaluate("String(!!document.getElementById('pass'))") == "true"; },
            15000);
    }

    // Runs a script in the login page and returns its result as text. Without a window the result
    // is empty, which lets waiting loops call this before the window opens or after it has closed.
    std::string evaluate(const char *script)
    {
        CCFBWebView *window = CCFBWebView::current();
        if (!window || !window->view())
        {
            return std::string();
        }
        return window->view()
            ->page()
            ->mainFrame()
            ->evaluateJavaScript(QString::fromUtf8(script))
            .toString()
            .toStdString();
    }

    bool finished(int timeoutMs = 15000)
    {
        // Waits for both the callback and the closed window, so that checks made afterwards do not
        // depend on which of the two comes first.
        return OnlineTestKit::runFramesUntil([&] { return callbackRuns > 0 && CCFBWebView::current() == nullptr; },
                                             timeoutMs);
    }

    // Signs in as a new account of the stand-in (a new e-mail address creates one).
    void signIn(const char *email)
    {
        ASSERT_TRUE(openDialog());
        EXPECT_TRUE(gEngine->renderSuspended);
        const std::string fill = std::string("document.getElementById('email').value = '") + email +
                                 "'; document.getElementById('pass').value = 'it\\'s \\\\ secret';"
                                 "document.querySelector('button[name=login]').click();";
        evaluate(fill.c_str());
        ASSERT_TRUE(finished());
    }

    std::unique_ptr<CCAppManager> bridge;
    int callbackRuns = 0;
    ServicesProcess *stoppedServices = nullptr;
};

TEST_F(FacebookSignInTest, SigningInCapturesTheTokenClosesTheWindowAndRunsTheCallback)
{
    signIn("ann@example.com");
    EXPECT_EQ(callbackRuns, 1);
    EXPECT_FALSE(CCFBApi::accessToken.isEmpty());
    EXPECT_FALSE(gEngine->renderSuspended);
    EXPECT_FALSE(CCFBApi::IsLoginInProgress());
    // Profile requests are spaced once signed in.
    ASSERT_EQ(gEngine->urlManager->throttles.count(), 1);
    const auto *throttle = gEngine->urlManager->throttles.get(0);
    // The throttle is named after host and port together, so it belongs to these services and not
    // to everything on 127.0.0.1.
    EXPECT_EQ(std::string(throttle->name.buffer), "127.0.0.1:" + std::to_string(OnlineTestKit::services()->port()));
    EXPECT_FLOAT_EQ(throttle->interval, 1.0f);

    // The token works for the profile API, and the reply is cached under its path.
    GraphResult me;
    // The last argument true asks for a fresh reply even if a cached copy exists; with false the
    // copy would answer.
    CCFBApi::RequestGraph(new GraphCallback(me), "me", 0, true);
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return me.runs > 0; }, 10000));
    EXPECT_EQ(me.state, CCURLRequest::StateDownloaded);
    json_t *profile = json_loads(me.data.c_str(), 0, nullptr);
    ASSERT_TRUE(json_is_object(profile)) << me.data;
    EXPECT_TRUE(json_is_string(json_object_get(profile, "id")));
    json_decref(profile);
    EXPECT_TRUE(CCFileManager::doesFileExist("cache/fbapi/me.txt", ResourceCache));

    // The token is in memory only: no file of the cache holds it.
    const QByteArray token(CCFBApi::accessToken.buffer, CCFBApi::accessToken.length);
    QDirIterator files(cacheDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        const QString path = files.next();
        // Both the path and the contents are searched, because a token could also end up in a
        // file's name.
        EXPECT_FALSE(path.toUtf8().contains(token)) << path.toStdString();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
        {
            EXPECT_FALSE(file.readAll().contains(token)) << path.toStdString();
        }
    }

    // With the services gone, a refresh is answered by the stale copy.
    stoppedServices = OnlineTestKit::services();
    // The pointer is kept before stopping, so TearDown can start the services again even if a
    // check below ends the test early.
    stoppedServices->stop();
    GraphResult stale;
    CCFBApi::RequestGraph(new GraphCallback(stale), "me", 0, true);
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return stale.runs > 0; }, 10000));
    EXPECT_EQ(stale.state, CCURLRequest::StateStaleCache);
    // Equal data shows that the answer is the copy stored by the first request, since nothing is
    // left to serve a new one.
    EXPECT_EQ(stale.data, me.data);
}

TEST_F(FacebookSignInTest, ASecondLoginWhileOneRunsIsDropped)
{
    ASSERT_TRUE(openDialog());
    CCFBWebView *first = CCFBWebView::current();
    int secondRuns = 0;
    CCFBApi::StartLogin(new CountingCallback(secondRuns));
    // A second window would need some frames to appear, so the test waits a little before checking
    // that the first is still the current one.
    OnlineTestKit::runFramesFor(200);
    EXPECT_EQ(CCFBWebView::current(), first);
    // Cancelling ends the first login in the normal way. Its callback runs once, and the dropped
    // login's callback must not run even then.
    evaluate("document.querySelector('button[name=cancel]').click();");
    ASSERT_TRUE(finished());
    EXPECT_EQ(callbackRuns, 1);
    EXPECT_EQ(secondRuns, 0);
}

TEST_F(FacebookSignInTest, ARefusedDialogEndsWithoutAToken)
{
    ASSERT_TRUE(openDialog());
    evaluate("document.querySelector('button[name=cancel]').click();");
    ASSERT_TRUE(finished());
    // The callback also runs after a refusal, so it tells only that the login is over; whether it
    // succeeded has to be read from the token.
    EXPECT_EQ(callbackRuns, 1);
    EXPECT_TRUE(CCFBApi::accessToken.isEmpty());
    EXPECT_FALSE(gEngine->renderSuspended);
}

TEST_F(FacebookSignInTest, ARedirectWithAnotherStateEndsWithoutAToken)
{
    ASSERT_TRUE(openDialog());
    CCText redirect;
    CCFBApi::BuildRedirectURL(redirect);
    // The page is the right one and a token is present; only the state is wrong. The window
    // therefore closes as after any login, but the token is not taken.
    const std::string forged = std::string("location.href = '") + redirect.buffer +
                               "#access_token=forged&expires_in=60&state=not-this-login';";
    evaluate(forged.c_str());
    ASSERT_TRUE(finished());
    EXPECT_EQ(callbackRuns, 1);
    EXPECT_TRUE(CCFBApi::accessToken.isEmpty());
}

// Types text into the focused element, as a player would.
void type(QWebView *view, const QString &text)
{
    for (const QChar c : text)
    {
        // The key code is 0 because the character travels as the event's text, which works for any
        // character without a table of keys.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the text is in the field when the next script
        // runs.
        QCoreApplication::sendEvent(view, &press);
        QCoreApplication::sendEvent(view, &release);
    }
}

// Builds the web view directly instead of through StartLogin, so it can watch the parent window's
// title. No callback is registered this way, which is why the count stays 0 at the end.
TEST_F(FacebookSignInTest, TheWindowTitleTellsTheOutcomeAndTheFormIsRefilledAfterAReload)
{
    QWidget window;
    window.setWindowTitle("Korvelin");
    new CCFBWebView(&window); // deletes itself when the login ends
    ASSERT_TRUE(OnlineTestKit::runFramesUntil(
        [&] { return evaluate("String(!!document.getElementById('pass'))") == "true"; }, 15000));
    QWebView *view = CCFBWebView::current()->view();

    evaluate("document.getElementById('email').focus();");
    type(view, "o'neil@example.com");
    evaluate("document.getElementById('pass').focus();");
    // Both kinds of quote and a backslash are included, so the password comes back whole only if
    // the refill escapes each of them for the script.
    const QString password = "it's a \\ \"secret\"";
    type(view, password);
    // The browser restores form fields from its history before the reload has finished; wait
    // for the finish, when the view refills them, so the cancel below is not lost in the load.
    bool reloaded = false;
    QObject::connect(view, &QWebView::loadFinished, [&reloaded](bool) { reloaded = true; });
    view->reload();
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return reloaded; }, 15000));
    EXPECT_EQ(evaluate("document.getElementById('pass').value"), password.toStdString());
    EXPECT_EQ(evaluate("document.getElementById('email').value"), "o'neil@example.com");

    evaluate("document.querySelector('button[name=cancel]').click();");
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([] { return CCFBWebView::current() == nullptr; }, 10000));
    EXPECT_EQ(window.windowTitle(), "Failed to Login..");
    EXPECT_EQ(callbackRuns, 0) << "no login was started through the API";
}

// The stand-in refuses a bad token as Graph does, with HTTP 400 and an OAuthException body. The
// refusal ends as state 4 with no profile, not even the cached one, and the token stays until
// the player signs in again.
TEST_F(FacebookSignInTest, ARefusedTokenGetsNoProfileAndIsKept)
{
    const char cached[] = "{\"id\":\"100\",\"name\":\"Cached Person\"}";
    // The size is reduced by one to keep the string's closing zero byte out of the file.
    ASSERT_TRUE(CCFileManager::saveCachedFile("cache/fbapi/me.txt", cached, sizeof(cached) - 1));
    CCFBApi::SetAccessToken("not-a-token");
    GraphResult refused;
    // A copy is in the cache and could answer, so the empty data checked below shows that it was
    // held back on purpose.
    CCFBApi::RequestGraph(new GraphCallback(refused), "me", 0, true);
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return refused.runs > 0; }, 10000));
    EXPECT_EQ(refused.state, 4);
    EXPECT_EQ(refused.data, "");
    EXPECT_STREQ(CCFBApi::accessToken.buffer, "not-a-token");
    // Removes the invented profile so that a later test does not find it in the cache.
    CCFileManager::deleteCachedFile("cache/fbapi/me.txt");
}

TEST_F(FacebookSignInTest, ACachedReplyAnswersWithoutATokenInTheNextFrame)
{
    const char reply[] = "{\"id\":\"100\",\"name\":\"Cached Person\"}";
    ASSERT_TRUE(CCFileManager::saveCachedFile("cache/fbapi/me.txt", reply, sizeof(reply) - 1));
    GraphResult cached;
    // With false the cached copy is enough and no token is needed. The callback still waits for
    // the next frame, so callers are not called back while they are making the request.
    CCFBApi::RequestGraph(new GraphCallback(cached), "me", 0, false);
    EXPECT_EQ(cached.runs, 0) << "served in the next engine frame, not inside the request";
    OnlineTestKit::runFrame();
    EXPECT_EQ(cached.runs, 1);
    EXPECT_EQ(cached.state, CCURLRequest::StateFromCache);
    EXPECT_EQ(cached.data, reply);

    // Without a cached copy and without a token the request fails at once.
    GraphResult failed;
    // Here true passes over the cached copy, and without a token there is nothing to send. The
    // callback runs inside the call, so no frame is needed before the checks.
    CCFBApi::RequestGraph(new GraphCallback(failed), "me", 0, true);
    EXPECT_EQ(failed.runs, 1);
    EXPECT_EQ(failed.state, CCURLRequest::StateNetworkError);
}

TEST_F(FacebookSignInTest, APictureInTheCacheNeverTouchesTheNetwork)
{
    ASSERT_TRUE(CCFileManager::saveCachedFile("cache/photos/31337.jpg", "\xFF\xD8\xFF", 3));
    Requester requester;
    CCFBApi::RequestProfileThumb(&requester, "31337", 1);
    // No frame has run since the request, so a cached picture is reported inside the call itself,
    // unlike a cached Graph reply.
    EXPECT_EQ(requester.states, (std::vector<int>{CCURLRequest::StateFromCache}));
    EXPECT_TRUE(gEngine->urlManager->queued.isEmpty());
    EXPECT_TRUE(gEngine->urlManager->current.isEmpty());
}

TEST_F(FacebookSignInTest, TwoPictureRequestsWithOnePriorityStartOneDownload)
{
    CCFBApi::SetAccessToken("some-token");
    Requester first;
    Requester second;
    CCFBApi::RequestProfileThumb(&first, "4242", 1);
    CCFBApi::RequestProfileThumb(&second, "4242", 1);
    ASSERT_EQ(gEngine->urlManager->queued.count(), 1);
    // The second request joins the one already queued: one download with two callbacks. This is
    // checked before a frame runs, while the request is still in the queue.
    EXPECT_EQ(gEngine->urlManager->queued.get(0)->callbacks.count(), 2);

    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return !first.states.empty() && !second.states.empty(); }, 10000));
    EXPECT_EQ(first.states, (std::vector<int>{CCURLRequest::StateDownloaded}));
    EXPECT_EQ(second.states, (std::vector<int>{CCURLRequest::StateDownloaded}));
    EXPECT_EQ(first.lastURL.find("token"), std::string::npos) << "requesters are not handed the token";
    CCText picture;
    ASSERT_GT(CCFileManager::readCachedFile("cache/photos/4242.jpg", picture), 3);
    // The length check above makes sure there are three bytes to compare; they are the start of a
    // JPEG file.
    EXPECT_EQ(std::string(picture.buffer, 3), "\xFF\xD8\xFF");
}

TEST_F(FacebookSignInTest, PostLoginIsSentOnlyWithAToken)
{
    // Without a token the call queues nothing and reports no error.
    CCFBApi::PostLogin();
    EXPECT_TRUE(gEngine->urlManager->queued.isEmpty());
    CCFBApi::SetAccessToken("a-token");
    CCFBApi::PostLogin();
    // No frame runs in this test, so the request stays in the queue, where its address can be
    // read.
    ASSERT_EQ(gEngine->urlManager->queued.count(), 1);
    EXPECT_TRUE(
        gEngine->urlManager->queued.get(0)->url.contains("/backend/facebook.php?post&client=tanks&token=a-token"));
}
} // namespace
