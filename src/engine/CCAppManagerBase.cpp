/*
 * Connects the game to the platform's web views, browser and login. Requests from the game are
 * copied into jobs on the engine's native queue and reach whichever platform object is registered
 * when they run. Page-load reports travel the other way, through the engine queue, to the listener
 * lists. Scripts are the exception: they are evaluated at once, and the result goes to the
 * listeners before the call returns. A counter of pending scripts for each view ties these paths
 * together, as a page load sets it back to zero.
 */
#include "engine/CCAppManagerBase.h"

#include "engine/CCEngine.h"
#include "engine/CCLambdaCallback.h"
#include "engine/CCText.h"
#include "engine/CCTextCallback.h"

#include <functional>
#include <string>
#include <utility>

// These lists belong to the class and not to an instance, so registered listeners stay when the
// platform object is replaced.
CCTypedList<CCTextCallback> CCAppManagerBase::webViewLoadedListeners;
CCTypedList<CCTextCallback> CCAppManagerBase::webViewScriptListeners;
CCTypedList<CCTextCallback> CCAppManagerBase::webJSLoadedListeners;
CCTypedList<CCTextCallback> CCAppManagerBase::webJSScriptListeners;

namespace
{
// The platform object constructed last. It is not owned here, and it can be null, so each use
// checks it first.
CCAppManagerBase *registeredInstance = nullptr;

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string copyOf(const char *text)
{
    return text ? std::string(text) : std::string();
}

// A request for the platform side: holds copies of its arguments and runs at the start of the
// next paint against whichever platform side is registered then. The native-job queue owns it.
class ThreadCallback : public CCLambdaCallback
{
public:
    explicit ThreadCallback(std::function<void()> work) : work(std::move(work)) {}
    void run() override { work(); }

private:
    std::function<void()> work;
};

// Without an engine there is no queue, and the request is silently dropped.
void queueNative(std::function<void()> work)
{
    if (gEngine)
    {
        gEngine->queueNativeJob(new ThreadCallback(std::move(work)));
    }
}

// The counterpart for reports to the game: the same kind of job, but run from the engine's own
// queue.
void queueEngine(std::function<void()> work)
{
    if (gEngine)
    {
        gEngine->queueEngineJob(new ThreadCallback(std::move(work)));
    }
}
} // namespace

CCAppManagerBase::CCAppManagerBase()
{
    registeredInstance = this;
}

CCAppManagerBase::~CCAppManagerBase()
{
    // An object that has already been replaced must not clear the registration of its successor.
    if (registeredInstance == this)
    {
        registeredInstance = nullptr;
    }
}

CCAppManagerBase *CCAppManagerBase::instance()
{
    return registeredInstance;
}

// Runs in two passes. The game's call, with native false, only queues a job; that job calls the
// method again with native true, and this second pass reaches the platform object. The other
// methods with a native flag work the same way.
void CCAppManagerBase::WebJSOpen(const char *url, bool native)
{
    if (native)
    {
        if (registeredInstance)
        {
            registeredInstance->webJSOpenNative(url ? url : "");
        }
        return;
    }
    // The job runs after this call has returned, when the caller's text may be gone, so it
    // captures its own copy.
    const std::string copy = copyOf(url);
    queueNative([copy]() { WebJSOpen(copy.c_str(), true); });
}

void CCAppManagerBase::WebJSClose(bool native)
{
    if (native)
    {
        if (registeredInstance)
        {
            registeredInstance->webJSCloseNative();
        }
        return;
    }
    queueNative([]() { WebJSClose(true); });
}

void CCAppManagerBase::WebViewOpen(const char *url, bool hidden, bool native)
{
    if (native)
    {
        if (registeredInstance)
        {
            registeredInstance->webViewOpenNative(url ? url : "", hidden);
        }
        return;
    }
    const std::string copy = copyOf(url);
    queueNative([copy, hidden]() { WebViewOpen(copy.c_str(), hidden, true); });
}

void CCAppManagerBase::WebViewClose(bool native)
{
    if (native)
    {
        if (registeredInstance)
        {
            registeredInstance->webViewCloseNative();
        }
        return;
    }
    queueNative([]() { WebViewClose(true); });
}

void CCAppManagerBase::WebBrowserOpen(const char *url)
{
    const std::string copy = copyOf(url);
    queueNative([copy]() {
        // Checked when the job runs and not when it is queued, as the platform object may have
        // gone in between.
        if (registeredInstance)
        {
            registeredInstance->webBrowserOpenNative(copy.c_str());
        }
    });
}

void CCAppManagerBase::startVideoView(const char *)
{
    queueNative([]() {});
}

void CCAppManagerBase::stopVideoView()
{
    queueNative([]() {});
}

void CCAppManagerBase::startARView()
{
    queueNative([]() {});
}

void CCAppManagerBase::stopARView()
{
    queueNative([]() {});
}

void CCAppManagerBase::SetKeyboard(bool, const char *)
{
    queueNative([]() {});
}

void CCAppManagerBase::ToggleAdverts(bool)
{
    queueNative([]() {});
}

void CCAppManagerBase::FBLoginOpen(bool native)
{
    if (native)
    {
        if (registeredInstance)
        {
            registeredInstance->fbLoginOpenNative();
        }
        return;
    }
    queueNative([]() { FBLoginOpen(true); });
}

void CCAppManagerBase::GLViewShow(bool show, bool native)
{
    if (native)
    {
        if (registeredInstance)
        {
            registeredInstance->glViewShowNative(show);
        }
        return;
    }
    queueNative([show]() { GLViewShow(show, true); });
}

// Evaluates a script at once and hands its result to the script listeners. The result is dropped
// if the page is no longer loaded afterwards, or if the counter was set back to zero meanwhile.
void CCAppManagerBase::runWebJSScript(const char *script)
{
    CCAppManagerBase *self = registeredInstance;
    if (!self)
    {
        return;
    }
    // Counted before the evaluation, so canPollWebJS answers false while the script runs. A nested
    // script raises the counter from 1 to 2 and lowers it to 1 again, which leaves the outer one
    // its own count to take off.
    self->webJSPendingScripts += 1;
    CCText result;
    if (isWebJSLoaded())
    {
        self->evaluateWebJS(script ? script : "", result);
    }
    // The evaluation may have run nested scripts through the listeners; re-read the state.
    if (isWebJSLoaded() && self->webJSPendingScripts > 0)
    {
        // Lowered before the listeners run, so that a listener polling from its callback no longer
        // sees this script as pending.
        self->webJSPendingScripts -= 1;
        const char *texts[] = {result.cString()};
        deliverTexts(webJSScriptListeners, texts, 1);
    }
    else
    {
        // With no page loaded no result can be expected, so the counter is cleared; otherwise
        // polling would stay blocked.
        self->webJSPendingScripts = 0;
    }
}

// Follows the same steps as runWebJSScript, but with the counter and listeners of the other view,
// so neither view holds up the other.
void CCAppManagerBase::runWebViewScript(const char *script)
{
    CCAppManagerBase *self = registeredInstance;
    if (!self)
    {
        return;
    }
    self->webViewPendingScripts += 1;
    CCText result;
    if (isWebViewLoaded())
    {
        self->evaluateWebView(script ? script : "", result);
    }
    if (isWebViewLoaded() && self->webViewPendingScripts > 0)
    {
        self->webViewPendingScripts -= 1;
        const char *texts[] = {result.cString()};
        deliverTexts(webViewScriptListeners, texts, 1);
    }
    else
    {
        self->webViewPendingScripts = 0;
    }
}

bool CCAppManagerBase::isWebJSLoaded()
{
    return registeredInstance && registeredInstance->webJSLoadedNative();
}

bool CCAppManagerBase::isWebViewLoaded()
{
    return registeredInstance && registeredInstance->webViewLoadedNative();
}

// True only with a page loaded and no script outstanding, which keeps a poller from stacking
// scripts on one another.
bool CCAppManagerBase::canPollWebJS()
{
    return isWebJSLoaded() && registeredInstance->webJSPendingScripts <= 0;
}

bool CCAppManagerBase::isWebViewScriptPending()
{
    return registeredInstance && registeredInstance->webViewPendingScripts > 0;
}

bool CCAppManagerBase::isWebJSScriptPending()
{
    return registeredInstance && registeredInstance->webJSPendingScripts > 0;
}

// Reports a loaded page to the game. The texts are copied because the listeners run later, from
// the engine's queue.
void CCAppManagerBase::WebJSLoadedNativeThread(const char *url, const char *data)
{
    const std::string urlCopy = copyOf(url);
    const std::string dataCopy = copyOf(data);
    queueEngine([urlCopy, dataCopy]() {
        if (registeredInstance)
        {
            // Scripts counted for the previous page will bring no more results. The reset comes
            // before the listeners, so a script started by one of them is counted from zero.
            registeredInstance->webJSPendingScripts = 0;
        }
        const char *texts[] = {urlCopy.c_str(), dataCopy.c_str()};
        deliverTexts(webJSLoadedListeners, texts, 2);
    });
}

void CCAppManagerBase::WebViewLoadedNativeThread(const char *url, const char *data)
{
    const std::string urlCopy = copyOf(url);
    const std::string dataCopy = copyOf(data);
    queueEngine([urlCopy, dataCopy]() {
        if (registeredInstance)
        {
            registeredInstance->webViewPendingScripts = 0;
        }
        const char *texts[] = {urlCopy.c_str(), dataCopy.c_str()};
        deliverTexts(webViewLoadedListeners, texts, 2);
    });
}

// Gives each listener its texts by index and then runs it, so the callback finds them complete.
// For a page load index 0 is the address and 1 the data; for a script there is only index 0, the
// result.
void CCAppManagerBase::deliverTexts(const CCTypedList<CCTextCallback> &listeners, const char *const *texts, int count)
{
    // By index: a listener may remove itself (or a later one) while it runs.
    for (int i = 0; i < listeners.count(); ++i)
    {
        CCTextCallback *listener = listeners.get(i);
        for (int t = 0; t < count; ++t)
        {
            listener->setText(t, texts[t]);
        }
        listener->run();
    }
}
