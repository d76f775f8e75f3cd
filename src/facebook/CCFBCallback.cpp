#include "facebook/CCFBCallback.h"

#include "engine/CCFileManager.h"
#include "engine/CCLocks.h"
#include "engine/CCURLRequest.h"

#include <algorithm>
#include <cstring>

CCFBCallback::CCFBCallback(CCURLCallback *wrapped, const char *cacheName) : wrapped(wrapped), cacheName(cacheName)
{
}

bool CCFBCallback::isRefusal(const CCText &data)
{
    if (!data.buffer || data.length <= 0)
    {
        return false;
    }
    if (data.length == 5 && std::memcmp(data.buffer, "false", 5) == 0)
    {
        return true;
    }
    // The body may hold zero bytes, so search the bytes rather than the C string.
    static const char marker[] = "OAuthException";
    const char *begin = data.buffer;
    const char *end = begin + data.length;
    return std::search(begin, end, marker, marker + sizeof(marker) - 1) != end;
}

void CCFBCallback::run()
{
    if (!wrapped)
    {
        return;
    }
    // Graph refuses either inside a successful reply or, as it does for a bad token, with an
    // HTTP 400 whose body names the OAuthException; the download layer may already have put a
    // stale cached copy in place of that body.
    bool refused = false;
    if (request)
    {
        const bool dataIsReply = request->state == CCURLRequest::StateDownloaded ||
                                 request->state == CCURLRequest::StateFromCache;
        refused = isRefusal(dataIsReply ? request->data : request->errorBody);
    }
    if (refused)
    {
        // The download manager has just stored the refusal under the reply's cache name; a
        // refusal must not be served later as a cached profile.
        if (request->state == CCURLRequest::StateDownloaded && !cacheName.isEmpty())
        {
            CCLockA lock;
            CCFileManager::deleteCachedFile(cacheName.buffer);
        }
        // A refused request gets no profile, not even the old one from the cache.
        if (request->state == CCURLRequest::StateStaleCache)
        {
            request->data.set("");
        }
        request->state = 4;
    }
    wrapped->request = request;
    wrapped->run();
    wrapped.reset();
}
