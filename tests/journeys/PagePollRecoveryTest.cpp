// A game page that answers its polls with garbage or with several megabytes, in a real hidden
// web view: the connection drops those answers, keeps polling, logs in once the page answers
// sensibly again, and does not keep what it dropped.
#include "../platform/support/OnlineTestKit.h"
#include "../platform/support/PageServer.h"

#include "engine/CCEngine.h"
#include "engine/CCText.h"
#include "multiplayer/SceneMultiplayerManager.h"
#include "platform/CCAppManager.h"
#include "platform/CCWebJS.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Counts the polls it passes on to the page, and the scripts that are not polls.
class CountingAppManager : public CCAppManager
{
public:
    int polls = 0;
    std::string lastScript;

protected:
    void evaluateWebJS(const char *script, CCText &result) override
    {
        if (std::strcmp(script, "pollNativeAppUpdates();") == 0)
        {
            ++polls;
        }
        else
        {
            lastScript = script;
        }
        CCAppManager::evaluateWebJS(script, result);
    }
};

// Resident memory of this process in megabytes.
double residentMegabytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
    {
        return 0.0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

// Poll answers by number: the page connects, then answers plain garbage, JSON that is not an
// array, a 2 MB array of updates no one knows and 4 MB of garbage, and then connects anew.
const char *const kPage = R"(<html><head><title>page</title><script>
var polls = 0, bigArray = null, bigText = null;
function login(id) {}
function pollNativeAppUpdates() {
  polls += 1;
  if (polls == 1) return '[{"id":"connected","data":"first"}]';
  if (polls <= 4) return "<<< not json {[";
  if (polls <= 7) return '{"id":"connected","data":"not in an array"}';
  if (polls <= 22) {
    if (!bigArray) {
      var parts = [];
      for (var i = 0; i < 60000; i++) parts.push('{"id":"noise","data":"' + i + '"}');
      bigArray = '[' + parts.join(',') + ']';
    }
    return bigArray;
  }
  if (polls <= 24) {
    if (!bigText) { bigText = 'x'; while (bigText.length < 4 * 1024 * 1024) bigText += bigText; }
    return bigText;
  }
  if (polls == 25) return '[{"id":"connected","data":"survivor"}]';
  return "[]";
}
</script></head><body></body></html>)";

TEST(PagePollRecovery, GarbageAndHugeAnswersAreDroppedAndPollingGoesOn)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under xvfb-run)";
    }
    PageServer page(kPage);
    ASSERT_TRUE(page.start());
    const QByteArray host = page.url("").mid(static_cast<int>(std::strlen("http://")));
    serverAddress.set(host.constData());

    OnlineTestKit::createEngine();
    auto bridge = std::make_unique<CountingAppManager>();
    auto *manager = new SceneMultiplayerManager(); // owned by the engine
    gEngine->addScene(manager);

    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return bridge->polls >= 2; }, 20000));
    EXPECT_STREQ(manager->loginID.buffer, "first");
    const int pageRequests = page.requests;
    // Five of the 2 MB answers warm everything up; ten more must not add up.
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return bridge->polls >= 13; }, 30000));
    const double warm = residentMegabytes();
    ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return bridge->polls >= 23; }, 60000));
    const double after = residentMegabytes();
    EXPECT_LT(after - warm, 40.0) << "memory grew from " << warm << " MB to " << after << " MB";
    EXPECT_STREQ(manager->loginID.buffer, "first") << "a dropped answer changed the connection";

    ASSERT_TRUE(OnlineTestKit::runFramesUntil(
        [&] { return manager->loginID == "survivor" && manager->loginState >= 2; }, 30000))
        << "polls " << bridge->polls << ", page loads " << page.requests;
    EXPECT_STREQ(manager->loginID.buffer, "survivor");
    EXPECT_EQ(bridge->lastScript, "login( \"survivor\" );");
    EXPECT_EQ(page.requests, pageRequests) << "the page was reloaded instead of being polled through its bad answers";

    OnlineTestKit::deleteEngine();
    delete bridge->webJS;
    bridge.reset();
    serverAddress.set("");
}
} // namespace
