/*
 * Finishes a picture request: a downloaded picture is stored under cacheName, then the requester
 * hears the outcome. The constructor copies the requester's lazy pointer and id while it can still
 * be read, so run can test whether it lives without touching it.
 */
#include "facebook/CCFBPhotoCallback.h"

#include "engine/CCFileManager.h"
#include "engine/CCLocks.h"
#include "engine/CCURLRequest.h"
#include "facebook/CCFBApiInterface.h"

CCFBPhotoCallback::CCFBPhotoCallback(CCFBApiInterface *requester, const char *id, const char *cacheName,
                                     const char *address)
    : requester(requester), requesterLazyPointer(requester ? requester->lazyPointer : nullptr),
      requesterLazyID(requester ? requester->lazyID : -1), id(id), cacheName(cacheName), address(address)
{
}

void CCFBPhotoCallback::run()
{
    // Must come before the call through requester, which may dangle by now.
    if (!request || !isLazyAlive(requesterLazyPointer, requesterLazyID))
    {
        return;
    }
    int state = request->state;
    if (state == CCURLRequest::StateDownloaded)
    {
        // The header named exactly Content-Type (any case): a name merely containing it, such as
        // X-Content-Type-Options, says nothing about the body.
        const CCText *contentType = request->findHeader("Content-Type");
        bool saved = false;
        if (contentType && contentType->contains("image/jpg") && request->data.length > 0)
        {
            CCLockA lock;
            saved = CCFileManager::saveCachedFile(cacheName.buffer, request->data.buffer, request->data.length);
        }
        if (!saved)
        {
            // Success is any state above 4, so 4 reports a download that was not stored as failed.
            state = 4;
        }
    }
    requester->photoDownloaded(state, address.buffer, id.buffer, cacheName.buffer);
}
