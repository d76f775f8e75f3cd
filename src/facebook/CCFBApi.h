#pragma once

#include "engine/CCText.h"

class CCFBApiInterface;
class CCLambdaCallback;
class CCURLCallback;

// Facebook sign-in state and the profile API. The access token lives in memory only: it is
// never logged, never part of a cache name and never written to disk, and it is sent only over
// HTTPS or to a loopback address (the local stand-in services); a host setting naming plain HTTP
// anywhere else gets no token.
class CCFBApi
{
public:
    // The OAuth access token of the signed-in player; empty when signed out.
    static CCText accessToken;

    // Engine side. Starts a login that ends by running callback (owned from here on) in an
    // engine frame, with or without a token. Dropped (callback deleted) while a login runs.
    static void StartLogin(CCLambdaCallback *callback);
    static void ClearAccessToken();
    static bool IsLoginInProgress();

    // Platform side (the login window).
    static void FinishLogin();
    static void SetAccessToken(const char *token);
    // The dialog address for a new login; it carries a fresh random state value that the
    // success page must return. Empty when the login host may not receive a sign-in (plain HTTP
    // to a remote host).
    static void BuildLoginURL(CCText &url);
    // True for the dialog's success page (the redirect address). Takes the token from it only
    // when it also returns this login's state value.
    static bool CheckLoginRedirect(const char *url);
    // The redirect address the dialog is told to return to.
    static void BuildRedirectURL(CCText &url);

    // Serves a cached reply in a later engine frame (front of the queue for priority > 0).
    // False, callback untouched, when the cache holds nothing under cacheName.
    static bool ProcessCache(const char *address, const char *cacheName, CCURLCallback *callback, int priority);
    // A Graph API request by path ("me"); callback is owned from here on and runs once.
    static void RequestGraph(CCURLCallback *callback, const char *path, int priority, bool refresh);
    // A profile picture through the game's backend, reported to requester->photoDownloaded.
    static void RequestProfileThumb(CCFBApiInterface *requester, const char *id, int priority);
    // Tells the game's backend about a new login (reply ignored).
    static void PostLogin();

    // The token may go to this address: HTTPS, or a loopback host.
    static bool MaySendToken(const char *address);

    // Cache names: "cache/fbapi/<path with / as .>.txt" and "cache/photos/<id>.jpg".
    static void GraphCacheName(CCText &name, const char *path);
    static void PhotoCacheName(CCText &name, const char *id);
};
