#pragma once

class FlowMenus;

// Who this player is, told to the server once per login: the device, the Facebook identity
// once the play screen has loaded a profile, and the request for the boards. Every disconnect
// makes the next login register again.
class ServerRegistration
{
public:
    // The first login of a session: the guest name on the play screen and the registrations.
    void registerOnLogin(FlowMenus &menus);
    void connectionLost();

    static void registerDevice(const char *device);
    // Nothing unless connected and the play screen has a signed-in profile.
    static void registerFacebook(const FlowMenus &menus);
    // A board ("daily", "weekly" or "all"), while connected.
    static void requestLeaderboards(const char *period);
    // The platform this client runs on, as the server's device records name it.
    static const char *devicePlatform();

    bool needed = true;
};
