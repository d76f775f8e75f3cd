#pragma once

#include "engine/CCDownloadLimits.h"
#include "engine/CCText.h"
#include "engine/CCTypedList.h"

class CCURLCallback;

// One download, from queueing to its callbacks. Owned by the URL manager's lists.
struct CCURLRequest
{
    // Request states; consumers treat state > 4 as success.
    enum State
    {
        StateQueued = 0,
        StateSent = 1,
        StateNetworkError = 2,
        StateDownloaded = 5, // data holds the body
        StateFromCache = 6,  // data holds the cached file
        StateStaleCache = 7, // network error; data holds a cached copy of any age
    };

    CCURLRequest() = default;
    ~CCURLRequest();
    CCURLRequest(const CCURLRequest &) = delete;
    CCURLRequest &operator=(const CCURLRequest &) = delete;

    bool succeeded() const { return state > 4; }
    // The value of the first reply header with this name (case-insensitive), or null.
    const CCText *findHeader(const char *name) const;

    CCText url;
    int priority = 0;                     // > 0: urgent
    CCTypedList<CCURLCallback> callbacks; // owned
    int state = StateQueued;
    CCText cacheFile;      // empty: never cached
    bool useCache = false; // look in the cache before going to the network
    int cacheTimeout = 0;  // seconds; -1: a cached copy never expires
    bool cacheChecked = false;
    float timeToSend = 0.0f;       // engine lifetime before which it must not start
    float timeRequestSent = -1.0f; // engine lifetime when it went to the network
    CCText data;                   // reply bytes, may contain zeros
    // The body of a refused request (an HTTP 4xx reply, state 2): kept apart from data, which
    // a stale cached copy may fill, so a caller can still read why it was refused.
    CCText errorBody;
    CCText throttle;                             // name of the throttle that spaces it; empty: none
    int maxBytes = CCDownloadLimits::replyBytes; // a longer reply is cut and fails (state 2)
    bool tooLarge = false;                       // it was cut for passing maxBytes
    CCTypedList<CCText> headerNames;             // owned, in reply order
    CCTypedList<CCText> headerValues;            // owned
};
