#pragma once

#include "engine/CCText.h"

// A server-side service as the page last listed it.
struct MultiplayerService
{
    CCText id;
    bool running = false;
    bool loggedIn = false;
};
