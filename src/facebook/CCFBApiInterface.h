#pragma once

#include "engine/CCLazyCallback.h"

// A profile-picture requester. Results for a requester that no longer exists are dropped.
class CCFBApiInterface : public virtual CCLazyCallback
{
public:
    // state > 4 is success; cacheFile then names the picture in the cache. url is the address
    // asked, without credentials, or null when the cache answered.
    virtual void photoDownloaded(int state, const char *url, const char *id, const char *cacheFile) = 0;
    ~CCFBApiInterface() override = default;
};
