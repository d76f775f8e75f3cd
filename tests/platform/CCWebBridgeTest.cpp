// The JavaScript bridge: page views created on the platform side at the next paint, one loaded
// report per open, scripts and their listeners, failure handling, titles, proxies and storage.
#include "support/OnlineTestKit.h"
#include "support/PageServer.h"
#include "support/UrlCatcher.h"

#include "engine/CCAppManagerBase.h"
#include "engine/CCApplicationRoot.h"
#include "engine/CCEngine.h"
#include "engine/CCText.h"
#include "engine/CCTextCallback.h"
#include "platform/CCAppManager.h"
#include "platform/CCWebJS.h"

#include <QDesktopServices>
#include <QDir>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QWebView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Logs "<name>:<text 0>|<text 1>..." for every delivery.
class RecordingListener : public CCTextCallback
{
public:
    RecordingListener(std::vector<std::string> &log, const char *name) : log(log), name(name) {}
    void run() override
    {
        // A listener given no texts logs just its name and colon, and a single text gets no
        // separator, as in "first:42".
        std::string entry = name + ":";
        for (int i = 0; i < texts.count(); ++i)
        {
            // The separator goes in front of each text but the first, so an empty second text
            // still shows as a trailing "|".
            entry += (i > 0 ? "|" : "");
            entry += text(i)->cString();
        }
        log.push_back(entry);
    }

private:
    std::vector<std::string> &log;
    std::string name;
};

const QByteArray lobbyPage = "<html><head><title>Lobby</title></head><body>lobby</body></html>";

// Gives each test a fresh engine and manager. The listener lists and the proxy source are static
// and outlive a test, so TearDown has to undo whatever a test put there.
class WebBridgeTest : public ::testing::Test
{
protected:
    // The engine comes first and the manager second; TearDown removes them in the opposite order.
    void SetUp() override
    {
        OnlineTestKit::createEngine();
        manager = std::make_unique<CCAppManager>();
    }

    void TearDown() override
    {
        // The static lists hold raw pointers, so these must leave before the fixture frees the
        // listeners. Which list a listener joined is not recorded, so it is removed from both.
        for (auto &listener : listeners)
        {
            CCAppManagerBase::webJSLoadedListeners.remove(listener.get());
            CCAppManagerBase::webJSScriptListeners.remove(listener.get());
        }
        // webJS is reached through the manager, so it goes before the manager does. Deleting null
        // is harmless in tests that opened no page this way.
        delete manager->webJS;
        manager.reset();
        CCWebPage::setProxySource(nullptr);
        OnlineTestKit::deleteEngine();
    }

    // The fixture owns the listener and the list gets only its address. Holding it by unique_ptr
    // keeps that address valid when the vector grows.
    RecordingListener *listen(CCTypedList<CCTextCallback> &list, const char *name)
    {
        listeners.push_back(std::make_unique<RecordingListener>(log, name));
        list.add(listeners.back().get());
        return listeners.back().get();
    }

    size_t count(const std::string &prefix) const
    {
        size_t n = 0;
        for (const std::string &entry : log)
        {
            // rfind with position 0 can match only at the start, so an entry counts when it begins
            // with the prefix, not when it merely contains it.
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<CCAppManager> manager;
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    std::vector<std::string> log;
};

TEST_F(WebBridgeTest, TwoOpensShareOnePageViewAndEachReportsOnce)
{
    PageServer server(lobbyPage);
    ASSERT_TRUE(server.start());
    listen(CCAppManagerBase::webJSLoadedListeners, "loaded");

    CCAppManagerBase::WebJSOpen(server.url("/first.html").constData(), false);
    EXPECT_EQ(manager->webJS, nullptr) << "the page view is made at the next paint, not inside the request";
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return count("loaded:") == 1; }, 10000));
    CCWebJS *view = manager->webJS;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CCAppManagerBase::isWebJSLoaded());
    // A loaded report carries two texts, the URL and then an empty one, hence the "|" at the end.
    EXPECT_EQ(log.back(), "loaded:" + server.url("/first.html").toStdString() + "|");

    CCAppManagerBase::WebJSOpen(server.url("/second.html").constData(), false);
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return count("loaded:") == 2; }, 10000));
    EXPECT_EQ(manager->webJS, view);
    EXPECT_EQ(log.back(), "loaded:" + server.url("/second.html").toStdString() + "|");
    // A duplicate report could arrive after the second one, so more frames run before the final
    // count.
    OnlineTestKit::runFramesFor(300);
    EXPECT_EQ(count("loaded:"), 2u);
}

TEST_F(WebBridgeTest, ScriptResultsReachEveryListenerInOrderBeforeTheCallReturns)
{
    PageServer server(lobbyPage);
    ASSERT_TRUE(server.start());
    CCAppManagerBase::WebJSOpen(server.url().constData(), false);
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([] { return CCAppManagerBase::isWebJSLoaded(); }, 10000));
    listen(CCAppManagerBase::webJSScriptListeners, "first");
    listen(CCAppManagerBase::webJSScriptListeners, "second");

    // No frame runs between this call and the check, so the results must have been delivered
    // inside the call. The log order also shows that listeners run in the order they were added.
    CCAppManagerBase::runWebJSScript("6 * 7");
    EXPECT_EQ(log, (std::vector<std::string>{"first:42", "second:42"}));
    CCAppManagerBase::runWebJSScript("({ a: 1 })");
    EXPECT_EQ(log.back(), "second:") << "a value without a text form arrives as an empty text";
    EXPECT_FALSE(CCAppManagerBase::isWebJSScriptPending());
    EXPECT_TRUE(CCAppManagerBase::canPollWebJS());
}

TEST_F(WebBridgeTest, ScriptsWhileNotLoadedDeliverNothing)
{
    listen(CCAppManagerBase::webJSScriptListeners, "result");
    // No page has been opened yet, so there is nothing to run the script in.
    CCAppManagerBase::runWebJSScript("1 + 1");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(CCAppManagerBase::isWebJSScriptPending());
    EXPECT_FALSE(CCAppManagerBase::canPollWebJS());

    // A page that failed to load is not loaded either.
    PageServer server(lobbyPage);
    server.failFirstRequests = 1000;
    ASSERT_TRUE(server.start());
    listen(CCAppManagerBase::webJSLoadedListeners, "loaded");
    CCAppManagerBase::WebJSOpen(server.url().constData(), false);
    // A failed load is reported to the loaded listeners too, so the report ends the wait and
    // isWebJSLoaded() tells failure from success.
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return count("loaded:") == 1; }, 10000));
    EXPECT_FALSE(CCAppManagerBase::isWebJSLoaded());
    CCAppManagerBase::runWebJSScript("1 + 1");
    // The log now holds a loaded entry, so the check counts by prefix instead of expecting an
    // empty log.
    EXPECT_EQ(count("result:"), 0u);
    // The script was dropped, not queued for a later page.
    EXPECT_EQ(manager->webJSPendingScripts, 0);
}

TEST_F(WebBridgeTest, AFailedProbeGivesExactlyOneReportEvenWhenThePageLoads)
{
    PageServer server(lobbyPage);
    // Only the first request gets a 404; the second is served the page, which sets a failed probe
    // against a successful load.
    server.failFirstRequests = 1;
    ASSERT_TRUE(server.start());
    QWidget window;
    window.setWindowTitle("Korvelin");
    listen(CCAppManagerBase::webJSLoadedListeners, "loaded");

    CCWebJS *page = new CCWebJS(&window);
    page->openPage(server.url().constData());
    // Waiting for two requests as well as the report makes sure the page request was answered
    // before the reports are counted.
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return server.requests >= 2 && count("loaded:") >= 1; }, 10000));
    OnlineTestKit::runFramesFor(500);
    EXPECT_EQ(count("loaded:"), 1u);
    EXPECT_EQ(log.front(), "loaded:" + server.url().toStdString() + "|");
    EXPECT_FALSE(page->isLoaded());
    EXPECT_EQ(window.windowTitle(), "Failed to Connect..");

    // The next open starts afresh.
    page->openPage(server.url().constData());
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return count("loaded:") == 2; }, 10000));
    EXPECT_TRUE(page->isLoaded());
    EXPECT_EQ(window.windowTitle(), "Lobby");
    delete page;
}

TEST_F(WebBridgeTest, WindowTitleShowsThePageTitleAndTheProgressWhileLoading)
{
    PageServer server(lobbyPage);
    ASSERT_TRUE(server.start());
    QWidget window;
    QStringList titles;
    // Progress titles are short-lived, so every change is recorded rather than sampling the title
    // between frames.
    QObject::connect(&window, &QWidget::windowTitleChanged, [&](const QString &title) { titles << title; });
    CCWebJS page(&window);
    page.openPage(server.url().constData());
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return page.isLoaded(); }, 10000));

    // Accepts 1 to 99 percent, such as "Lobby (45%)", but neither 0% nor 100%.
    const QRegularExpression withProgress(QStringLiteral("^.* \\(([1-9][0-9]?)%\\)$"));
    EXPECT_TRUE(titles.indexOf(withProgress) != -1) << titles.join(" / ").toStdString();
    EXPECT_EQ(window.windowTitle(), "Lobby");
}

TEST_F(WebBridgeTest, TheSystemBrowserIsOpenedAtTheNextPaint)
{
    UrlCatcher browser;
    QDesktopServices::setUrlHandler("https", &browser, "open");
    CCAppManagerBase::WebBrowserOpen("https://example.com/projects/tanks");
    EXPECT_TRUE(browser.opened.isEmpty());
    OnlineTestKit::runFrame();
    // The handler points at a local object, so it is unregistered before that object goes out of
    // scope.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(browser.opened, QStringList{"https://example.com/projects/tanks"});
}

QList<QNetworkProxy> deadProxyThenDirect()
{
    // A port with nothing behind it: connecting through this proxy fails at once.
    static quint16 deadPort = [] {
        // Port 0 lets the system pick a free port, and the probe stops listening when the lambda
        // returns. The static keeps that port for later calls.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    return {QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", deadPort), QNetworkProxy(QNetworkProxy::NoProxy)};
}

TEST_F(WebBridgeTest, EachFailedConnectionMovesToTheNextSystemProxy)
{
    PageServer server(lobbyPage);
    ASSERT_TRUE(server.start());
    // Set before the page is constructed, because construction already takes the first proxy:
    // nextProxyIndex() is 1 before any open.
    CCWebPage::setProxySource(deadProxyThenDirect);
    listen(CCAppManagerBase::webJSLoadedListeners, "loaded");

    CCWebJS page(nullptr);
    EXPECT_EQ(page.nextProxyIndex(), 1);
    page.openPage(server.url().constData());
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return count("loaded:") == 1; }, 10000));
    EXPECT_FALSE(page.isLoaded());
    // With no request at the server, the failure came from the dead proxy and not from a 404.
    EXPECT_EQ(server.requests, 0);

    page.openPage(server.url().constData());
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return count("loaded:") == 2; }, 10000));
    EXPECT_TRUE(page.isLoaded());
    // The first failure moved the page on to entry 1, the direct connection, so the next index is
    // 2.
    EXPECT_EQ(page.nextProxyIndex(), 2);
}

TEST_F(WebBridgeTest, PageStorageIsKeptInTheCacheDirectory)
{
    PageServer server("<html><body><script>localStorage.setItem('korvelin', 'kept');</script></body></html>");
    ASSERT_TRUE(server.start());
    {
        // The inner scope destroys this page before the storage folder is examined.
        CCWebJS page(nullptr);
        page.openPage(server.url().constData());
        ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return page.isLoaded(); }, 10000));
    }
    // WebKit keeps local storage in its own folder under the storage path.
    const QDir storage(QString::fromUtf8(applicationRootPath()) + "cache/LocalStorage");
    // Lists the folder anew on each call, so it can be polled while the file is still to appear.
    const auto stored = [&] { return !storage.entryList({"*127.0.0.1*"}, QDir::Files).isEmpty(); };
    OnlineTestKit::processEventsUntil(stored, 5000);
    EXPECT_TRUE(stored()) << storage.entryList().join(",").toStdString();

    CCWebJS later(nullptr);
    later.openPage(server.url("/other.html").constData());
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return later.isLoaded(); }, 10000));
    CCText value;
    // The result is written straight into value, so no script listener is needed.
    later.evaluateScript("localStorage.getItem('korvelin')", value);
    EXPECT_STREQ(value.buffer, "kept");
}
} // namespace
