#pragma once

class CCText;

// The JavaScript statements sent to the game server's page, exactly as its client expects them.
// Every value inserted into a statement becomes a string literal (CCJSString), so ids and names
// from the server or from other players can never change what the statement does. Each builder
// replaces the contents of script.
class ServerScripts
{
public:
    static void login(CCText &script, const char *loginID);
    static void serviceLoginID(CCText &script, const char *serviceID);
    static void pollNativeAppUpdates(CCText &script);
    static void forceDisconnect(CCText &script);
    static void registerDevice(CCText &script, const char *device, const char *clientID);
    static void registerFacebook(CCText &script, const char *facebookID, const char *facebookName);
    // mode: "1vs1" or "BattleRoyale".
    static void registerPlayer(CCText &script, const char *characterType, const char *mode);
    static void unregisterPlayer(CCText &script);
    static void enteredGame(CCText &script, const char *gameID);
    static void exitedGame(CCText &script);
    // x and z already normalised to the arena's half extents; each written with "%f".
    static void gotoLocation(CCText &script, float x, float y, float z);
    static void shootAt(CCText &script, const char *targetID);
    // An empty pickup id is sent as "0".
    static void registerPickup(CCText &script, const char *playerID, const char *pickupType, const char *pickupID);
    static void registerAttackDamage(CCText &script, const char *victimID, const char *attackerID, int amount);
    // period: "daily", "weekly" or "all".
    static void getLeaderboards(CCText &script, const char *period);
};
