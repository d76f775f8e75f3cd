#pragma once

#include "engine/CCDownloadLimits.h"
#include "engine/CCText.h"
#include "engine/CCTypedList.h"

#include <memory>

struct CCFrameTime;
class CCDeviceURLManager;
class CCURLCallback;
struct CCURLRequest;

// Every download goes through here. Duplicate requests are merged, fresh cached copies are
// served without the network, at most two requests are taken from the queue at once (the
// second only for an urgent one), requests that name a throttle are spaced by it, successful
// replies are saved to the cache and a stale cached copy stands in when the network fails.
// Callbacks always run inside the engine frame (finishRequests), or inside requestURL for a
// fresh cache hit.
class CCURLManager
{
public:
    // Spaces the requests that name it. Throttles go by request kind rather than by host, since
    // one host may serve both a rate-limited API and everything else.
    struct Throttle
    {
        CCText name;
        float interval = 0.0f; // seconds between two requests that name this throttle
        float lastTime = 0.0f; // engine lifetime of the last one sent
    };

    // Creates the platform downloader; the proxy query address comes from the settings. Delays
    // and throttles go by the lifetime of the given frame time (not owned; the engine hands in
    // its own); without one, time stands at 0.
    explicit CCURLManager(const CCFrameTime *frameTime = nullptr);
    explicit CCURLManager(const char *proxyQueryAddress, const CCFrameTime *frameTime = nullptr);
    ~CCURLManager();
    CCURLManager(const CCURLManager &) = delete;
    CCURLManager &operator=(const CCURLManager &) = delete;

    // callback (may be null) is owned by the request from here on and runs once when it
    // completes. cacheFile: cache name for the reply (null or "": not cached). useCache: look in
    // the cache first, where a copy younger than cacheTimeout seconds (-1: any age) answers
    // without the network. delay: seconds before the request may start. throttle: the name of
    // the throttle that spaces it (null or "": none; a name no throttle has spaces nothing).
    // maxBytes: the longest reply taken (CCDownloadLimits); a merged request keeps the largest
    // limit any of its askers gave.
    void requestURL(const char *url, CCURLCallback *callback, int priority, const char *cacheFile = nullptr,
                    bool useCache = false, int cacheTimeout = 0, float delay = 0.0f, const char *throttle = nullptr,
                    int maxBytes = CCDownloadLimits::replyBytes);
    // Appends a throttle unless one with the same name exists.
    void addThrottle(const char *name, float interval);
    // Forgets every request, queued or in flight, without running its callbacks; replies still
    // arriving are ignored.
    void cancelAll();

    // Platform side, every paint (engine runNativeJobs): takes requests from the queue and
    // sends the ones that are due.
    void startRequests();
    // Engine side, every frame (engine updateServices): finishes every completed request.
    void finishRequests();

    // Fills data from the cache file (state 6); false when there is none, it is empty, it is
    // longer than the request's maxBytes (such a copy is deleted), or, unless ignoreAge, it is
    // at least cacheTimeout seconds old.
    bool loadFromCache(CCURLRequest *request, bool ignoreAge);

    std::unique_ptr<CCDeviceURLManager> device;
    CCTypedList<CCURLRequest> current; // owned: taken from the queue, at most two
    CCTypedList<CCURLRequest> queued;  // owned: waiting, urgent ones first
    bool priorityPending = false;
    CCTypedList<Throttle> throttles; // owned

private:
    float now() const;
    // requestURL's steps: the queued request a new one merges into (same URL and cache use);
    // merging an asker's wishes into it; queueing a new request; answering a request that is
    // due from a fresh cached copy at once.
    CCURLRequest *findQueued(const char *url, bool useCache) const;
    void mergeRequest(CCURLRequest *request, int priority, const char *throttle, int maxBytes, float timeToSend);
    CCURLRequest *queueRequest(const char *url, int priority, const char *cacheFile, bool useCache, int cacheTimeout,
                               float timeToSend, const char *throttle, int maxBytes);
    void answerFromFreshCache(CCURLRequest *request, float now);
    void finishRequest(CCURLRequest *request);
    Throttle *findThrottle(const CCURLRequest *request) const;
    // Its throttle's interval has not passed yet, or another request of the same throttle was
    // taken from the queue and waits to be sent.
    bool heldByThrottle(const CCURLRequest *request, float now) const;
    // Moves an urgent request so that queued stays ordered by priority, highest first, with
    // equal priorities in arrival order; leaves it alone when it already is in order.
    void orderQueued(CCURLRequest *request);

    const CCFrameTime *frameTime;
};
