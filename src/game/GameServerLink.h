#pragma once

struct CCVector3;

// The reports a match sends to the game server. The multiplayer connection (a layer above the
// game) implements it and sets gGameServerLink while it exists; the connection decides itself
// whether a report can be sent now (page loaded, online match).
class GameServerLink
{
public:
    virtual ~GameServerLink() = default;
    // location: x and z already divided by the arena's half extents.
    virtual void sendGotoLocation(const CCVector3 &location) = 0;
    virtual void sendShootAt(const char *targetID) = 0;
    virtual void sendPickup(const char *playerID, const char *pickupType, const char *pickupID) = 0;
    virtual void sendAttackDamage(const char *victimID, const char *attackerID, int amount) = 0;
};

extern GameServerLink *gGameServerLink;
