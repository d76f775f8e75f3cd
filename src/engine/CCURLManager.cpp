/*
 * Queues downloads and takes at most two from the queue at a time, answering from cached files
 * where they are fresh enough. requestURL() joins or adds a request in queued, startRequests()
 * moves requests to current and hands them to the device, and finishRequests() delivers those that
 * are done. Both lists own their requests, which finishRequest() or cancelAll() deletes. Callbacks
 * run with lock A held and may call back into the manager, so the lock must allow the same thread
 * to take it again.
 */
#include "engine/CCURLManager.h"

#include "engine/CCDeviceURLManager.h"
#include "engine/CCFileManager.h"
#include "engine/CCFrameTime.h"
#include "engine/CCLocks.h"
#include "engine/CCSettings.h"
#include "engine/CCURLCallback.h"
#include "engine/CCURLRequest.h"

#include <algorithm>
#include <ctime>
#include <utility>

CCURLManager::CCURLManager(const CCFrameTime *frameTime)
    : CCURLManager(CCSettings::current().proxyQueryAddress.buffer, frameTime)
{
}

CCURLManager::CCURLManager(const char *proxyQueryAddress, const CCFrameTime *frameTime)
    : device(std::make_unique<CCDeviceURLManager>(proxyQueryAddress)), frameTime(frameTime)
{
}

float CCURLManager::now() const
{
    // Without a frame time the clock stands at 0, so requests come due only if they have no delay.
    return frameTime ? frameTime->lifetime : 0.0f;
}

CCURLManager::~CCURLManager()
{
    cancelAll();
    throttles.deleteObjects();
}

void CCURLManager::orderQueued(CCURLRequest *request)
{
    const int index = queued.find(request);
    if (index == -1)
    {
        return;
    }
    const int priority = request->priority;
    const bool afterHigher = index == 0 || queued.get(index - 1)->priority >= priority;
    const bool beforeLower = index == queued.count() - 1 || queued.get(index + 1)->priority <= priority;
    if (afterHigher && beforeLower)
    {
        return;
    }
    queued.removeIndex(index);
    int position = 0;
    // Goes behind everything of equal or higher priority, so equals keep their order of arrival: a
    // 3 entering 5, 3, 0 lands at index 2.
    while (position < queued.count() && queued.get(position)->priority >= priority)
    {
        ++position;
    }
    queued.insert(request, position);
}

void CCURLManager::requestURL(const char *url, CCURLCallback *callback, int priority, const char *cacheFile,
                              bool useCache, int cacheTimeout, float delay, const char *throttle, int maxBytes)
{
    if (!url || !*url)
    {
        // The callback is owned from the call on, so it is deleted unrun when there is nothing to
        // fetch.
        delete callback;
        return;
    }
    CCLockA lock;
    const float now = this->now();
    if (priority > 0)
    {
        priorityPending = true;
    }

    CCURLRequest *request = findQueued(url, useCache);
    if (request)
    {
        mergeRequest(request, priority, throttle, maxBytes, now + delay);
    }
    else
    {
        request = queueRequest(url, priority, cacheFile, useCache, cacheTimeout, now + delay, throttle, maxBytes);
    }

    // Attached before the cache is tried, because a fresh copy runs and deletes the callback
    // before this method returns.
    if (callback)
    {
        callback->request = request;
        request->callbacks.add(callback);
    }
    // This call may delete request, so it must not be used afterwards.
    answerFromFreshCache(request, now);
}

CCURLRequest *CCURLManager::findQueued(const char *url, bool useCache) const
{
    // Joins waiting requests only; a URL already moved to current gets a separate request.
    for (int i = 0; i < queued.count(); ++i)
    {
        CCURLRequest *waiting = queued.get(i);
        if (waiting->url == url && waiting->useCache == useCache)
        {
            return waiting;
        }
    }
    return nullptr;
}

void CCURLManager::mergeRequest(CCURLRequest *request, int priority, const char *throttle, int maxBytes,
                                float timeToSend)
{
    // A merged request is spaced when any of its askers wants it spaced.
    if (throttle && *throttle && request->throttle.isEmpty())
    {
        request->throttle.set(throttle);
    }
    request->maxBytes = std::max(request->maxBytes, maxBytes);
    // The latest asker's priority wins, even a lower one, and brings its own send time; at equal
    // priority the first send time stays.
    if (request->priority != priority)
    {
        request->priority = priority;
        request->timeToSend = timeToSend;
        if (priority > 0)
        {
            orderQueued(request);
        }
        else
        {
            queued.remove(request);
            queued.add(request);
        }
    }
}

CCURLRequest *CCURLManager::queueRequest(const char *url, int priority, const char *cacheFile, bool useCache,
                                         int cacheTimeout, float timeToSend, const char *throttle, int maxBytes)
{
    CCURLRequest *request = new CCURLRequest();
    request->url.set(url);
    request->priority = priority;
    // set() ignores null, so a missing file name or throttle stays empty, which means no caching
    // or no spacing.
    request->cacheFile.set(cacheFile);
    request->useCache = useCache;
    request->cacheTimeout = cacheTimeout;
    request->timeToSend = timeToSend;
    request->throttle.set(throttle);
    request->maxBytes = maxBytes;
    queued.add(request);
    if (priority > 0)
    {
        orderQueued(request);
    }
    return request;
}

void CCURLManager::answerFromFreshCache(CCURLRequest *request, float now)
{
    // A delayed request is not due yet and has its cache checked later, in startRequests().
    if (request->useCache && request->timeToSend <= now && !request->cacheChecked)
    {
        request->cacheChecked = true;
        if (loadFromCache(request, false))
        {
            // The request must leave queued before finishRequest() deletes it, or the list would
            // keep a dangling pointer.
            queued.remove(request);
            current.add(request);
            finishRequest(request);
        }
    }
}

void CCURLManager::addThrottle(const char *name, float interval)
{
    if (!name || !*name)
    {
        return;
    }
    CCLockA lock;
    for (int i = 0; i < throttles.count(); ++i)
    {
        // The first interval registered under a name stays; later calls do not change it.
        if (CCText::equals(throttles.get(i)->name.buffer, name))
        {
            return;
        }
    }
    Throttle *throttle = new Throttle();
    throttle->name.set(name);
    throttle->interval = interval;
    throttles.add(throttle);
}

void CCURLManager::cancelAll()
{
    CCLockA lock;
    // The device was handed pointers to these requests, so it must let go of them before they are
    // deleted.
    device->forgetInFlight();
    current.deleteObjects();
    queued.deleteObjects();
    priorityPending = false;
}

// Changes state and data only on success, so after a failure the caller still sees the old state.
bool CCURLManager::loadFromCache(CCURLRequest *request, bool ignoreAge)
{
    if (request->cacheFile.length == 0)
    {
        return false;
    }
    // The size is known before reading: a copy longer than this kind of reply may be (left by
    // an older build, or put there by hand) is never read in whole, and goes.
    CCText path;
    CCFileManager::getFilePath(path, request->cacheFile.buffer, ResourceCache);
    struct stat info;
    if (stat(path.buffer, &info) != 0 || info.st_size <= 0)
    {
        return false;
    }
    if (info.st_size > request->maxBytes)
    {
        CCFileManager::deleteCachedFile(request->cacheFile.buffer);
        return false;
    }
    CCText cached;
    if (CCFileManager::readCachedFile(request->cacheFile.buffer, cached, &info) <= 0)
    {
        return false;
    }
    // With a timeout of -1 a copy does not expire. With 3600, a copy 3599 seconds old is used and
    // one 3600 seconds old is not.
    if (!ignoreAge && request->cacheTimeout != -1 &&
        std::difftime(std::time(nullptr), info.st_mtime) >= request->cacheTimeout)
    {
        return false;
    }
    request->state = CCURLRequest::StateFromCache;
    request->data = std::move(cached);
    return true;
}

// A throttle name that was not registered finds nothing, and the request goes out unspaced.
CCURLManager::Throttle *CCURLManager::findThrottle(const CCURLRequest *request) const
{
    for (int t = 0; t < throttles.count() && !request->throttle.isEmpty(); ++t)
    {
        Throttle *candidate = throttles.get(t);
        if (candidate->name == request->throttle)
        {
            return candidate;
        }
    }
    return nullptr;
}

bool CCURLManager::heldByThrottle(const CCURLRequest *request, float now) const
{
    const Throttle *throttle = findThrottle(request);
    if (!throttle)
    {
        return false;
    }
    // With lastTime 10 and an interval of 2, requests are held until the clock reaches 12.
    if (throttle->lastTime + throttle->interval > now)
    {
        return true;
    }
    // One taken out of the queue but not sent yet goes first.
    for (int i = 0; i < current.count(); ++i)
    {
        const CCURLRequest *other = current.get(i);
        if (other != request && other->state == CCURLRequest::StateQueued && other->throttle == request->throttle)
        {
            return true;
        }
    }
    return false;
}

void CCURLManager::startRequests()
{
    const float now = this->now();
    // A request its throttle holds back stays queued, so it never blocks a slot that other
    // requests could use meanwhile.
    for (int index = 0; current.count() < 2 && index < queued.count();)
    {
        CCLockA lock;
        CCURLRequest *next = queued.get(index);
        if (heldByThrottle(next, now))
        {
            ++index;
            continue;
        }
        // The second slot is kept for urgent requests, so a large download cannot hold up an
        // interactive one.
        if (current.count() == 1 && next->priority <= 0)
        {
            // Urgent requests stand at the front of the queue, so none can follow this one.
            break;
        }
        queued.removeIndex(index);
        current.add(next);
    }

    for (int i = 0; i < current.count(); ++i)
    {
        CCURLRequest *request = current.get(i);
        if (request->state != CCURLRequest::StateQueued || request->timeToSend > now)
        {
            continue;
        }
        CCLockA lock;
        if (request->useCache && !request->cacheChecked)
        {
            request->cacheChecked = true;
            // A hit waits for the finish step, which delivers it inside the frame.
            if (loadFromCache(request, false))
            {
                continue;
            }
        }
        Throttle *throttle = findThrottle(request);
        if (throttle && throttle->lastTime + throttle->interval > now)
        {
            continue;
        }
        if (!device->isReady())
        {
            // The request keeps its slot and is tried again on the next call.
            continue;
        }
        request->timeRequestSent = now;
        device->startRequest(request);
        if (throttle)
        {
            // Cache hits do not get here, so they do not use up the interval.
            throttle->lastTime = now;
        }
    }
}

void CCURLManager::finishRequests()
{
    CCLockA lock;
    // Finishing removes the request, so the next one moves into this index.
    for (int i = 0; i < current.count();)
    {
        CCURLRequest *request = current.get(i);
        // Relies on the order of the state values: a finished state, a cache hit included, has to
        // come after StateSent.
        if (request->state > CCURLRequest::StateSent)
        {
            finishRequest(request);
        }
        else
        {
            ++i;
        }
    }
}

void CCURLManager::finishRequest(CCURLRequest *request)
{
    if (request->cacheFile.length > 0)
    {
        if (request->state == CCURLRequest::StateDownloaded)
        {
            CCFileManager::saveCachedFile(request->cacheFile.buffer, request->data.buffer, request->data.length);
        }
        else if (request->state == CCURLRequest::StateNetworkError && loadFromCache(request, true))
        {
            // After a network error a copy of any age is accepted if it fits maxBytes; without one
            // the error state stays.
            request->state = CCURLRequest::StateStaleCache;
        }
    }

    // Out of the lists before the callbacks run: a callback may queue requests or cancel
    // everything, and must not free this request or its callbacks underneath us.
    current.remove(request);
    CCTypedList<CCURLCallback> callbacks(std::move(request->callbacks));
    for (int i = 0; i < callbacks.count(); ++i)
    {
        CCURLCallback *callback = callbacks.get(i);
        callback->request = request;
        callback->run();
    }
    callbacks.deleteObjects();
    // The request and its data are valid for callbacks only while they run, so a callback must
    // take what it wants to keep.
    delete request;

    // The flag stays set while a request with a priority above 0 is still queued or current.
    if (priorityPending)
    {
        bool urgent = false;
        for (int i = 0; i < queued.count() && !urgent; ++i)
        {
            urgent = queued.get(i)->priority > 0;
        }
        for (int i = 0; i < current.count() && !urgent; ++i)
        {
            urgent = current.get(i)->priority > 0;
        }
        priorityPending = urgent;
    }
}
