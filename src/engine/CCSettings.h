#pragma once

#include "engine/CCText.h"

// The hosts, ids and addresses that change between deployments. Each is read once at start-up
// from the environment variable KORVELIN_<NAME> (see the table in CCSettings.cpp), otherwise it
// keeps its compiled-in default. Hosts are base addresses with their scheme and without a
// trailing "/", so callers append a path that starts with "/".
class CCSettings
{
public:
    CCText lobbyHost;           // the lobby that names a game server
    CCText backendHost;         // the game's backend: geo lookup, Facebook picture and post endpoints
    CCText modelHost;           // the model server that hands out level meshes and textures
    CCText facebookLoginHost;   // where the sign-in dialog and its success page live
    CCText facebookWebHost;     // public profile pages, opened in the browser as host + "/" + id
    CCText graphHost;           // the profile (Graph) API
    CCText graphThrottleDomain; // names the throttle that spaces profile API requests after a sign-in
    CCText facebookAppID;       // the OAuth client id
    CCText facebookScope;       // the requested permissions
    CCText proxyQueryAddress;   // only asked about which system proxy applies

    // Sets every field from its environment variable, or from its default when the variable is
    // unset or empty.
    void load();

    // The settings of this run, loaded on first use; the program touches them at start-up so
    // that later changes to the environment are not seen.
    static const CCSettings &current();
};
