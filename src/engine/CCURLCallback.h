#pragma once

#include "engine/CCLambdaCallback.h"

struct CCURLRequest;

// Attached to a download; the URL manager sets request before run() (state, data, headers).
class CCURLCallback : public CCLambdaCallback
{
public:
    CCURLRequest *request = nullptr;
};
