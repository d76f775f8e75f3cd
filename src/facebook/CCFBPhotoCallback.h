#pragma once

#include "engine/CCText.h"
#include "engine/CCURLCallback.h"

class CCFBApiInterface;
class CCLazyCallback;

// A profile picture from the game's backend: keeps a JPEG reply in the cache and reports to the
// requester, if it still exists.
class CCFBPhotoCallback : public CCURLCallback
{
public:
    // address: what the requester is told was asked (without credentials).
    CCFBPhotoCallback(CCFBApiInterface *requester, const char *id, const char *cacheName, const char *address);
    void run() override;

private:
    CCFBApiInterface *requester;
    const CCLazyCallback *requesterLazyPointer;
    int requesterLazyID;
    CCText id;
    CCText cacheName;
    CCText address;
};
