#pragma once

#include "engine/CCLambdaCallback.h"

struct json_t;

// Receives a parsed JSON value that stays owned by the producer.
class CCJSONCallback : public CCLambdaCallback
{
public:
    json_t *json = nullptr;
};
