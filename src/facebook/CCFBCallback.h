#pragma once

#include "engine/CCText.h"
#include "engine/CCURLCallback.h"

#include <memory>

// Wraps a Graph requester's callback (owned): marks Facebook's refusals as state 4 before the
// requester sees the reply, whether they came as a successful reply or as an HTTP 4xx.
class CCFBCallback : public CCURLCallback
{
public:
    CCFBCallback(CCURLCallback *wrapped, const char *cacheName);
    void run() override;

    // A refusal: the body contains "OAuthException" or is exactly "false".
    static bool isRefusal(const CCText &data);

private:
    std::unique_ptr<CCURLCallback> wrapped;
    CCText cacheName;
};
