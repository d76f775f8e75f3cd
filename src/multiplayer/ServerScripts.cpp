/*
 * Builds the statements that the game runs in the server's page, as text only; sending them is
 * left to the caller. Each one either calls a function of the page or emits an event on its
 * socket. Function and event names are fixed in the code, while text values pass through
 * CCJSString, which keeps quotes inside a value from ending its literal.
 */
#include "multiplayer/ServerScripts.h"

#include "engine/CCJSString.h"
#include "engine/CCText.h"

namespace
{
// The function name is written into the statement unescaped, so it must be a constant from this
// code and never received text. The first step replaces the old contents, and the later ones
// append in statement order.
void callWithOneText(CCText &script, const char *function, const char *value)
{
    script.set(function);
    script.append("( ");
    CCJSString::appendLiteral(script, value);
    script.append(" );");
}

// Two arguments: the literals of first and second, separated by a comma.
void appendTwoTexts(CCText &script, const char *first, const char *second)
{
    CCJSString::appendLiteral(script, first);
    script.append(", ");
    CCJSString::appendLiteral(script, second);
}
} // namespace

void ServerScripts::login(CCText &script, const char *loginID)
{
    callWithOneText(script, "login", loginID);
}

void ServerScripts::serviceLoginID(CCText &script, const char *serviceID)
{
    callWithOneText(script, "serviceLoginID", serviceID);
}

void ServerScripts::pollNativeAppUpdates(CCText &script)
{
    script.set("pollNativeAppUpdates();");
}

void ServerScripts::forceDisconnect(CCText &script)
{
    script.set("forceDisconnect();");
}

void ServerScripts::registerDevice(CCText &script, const char *device, const char *clientID)
{
    script.set("VozedevAvirez.registerDevice( ");
    appendTwoTexts(script, device, clientID);
    script.append(", 7 );");
}

void ServerScripts::registerFacebook(CCText &script, const char *facebookID, const char *facebookName)
{
    script.set("socket.emit( 'BSRegisterFacebook', ");
    appendTwoTexts(script, facebookID, facebookName);
    script.append(" );");
}

void ServerScripts::registerPlayer(CCText &script, const char *characterType, const char *mode)
{
    script.set("VozedevAvirez.registerPlayer( ");
    appendTwoTexts(script, characterType, mode);
    script.append(" );");
}

void ServerScripts::unregisterPlayer(CCText &script)
{
    script.set("VozedevAvirez.unregisterPlayer();");
}

void ServerScripts::enteredGame(CCText &script, const char *gameID)
{
    callWithOneText(script, "VozedevAvirez.enteredGame", gameID);
}

void ServerScripts::exitedGame(CCText &script)
{
    script.set("VozedevAvirez.exitedGame();");
}

void ServerScripts::gotoLocation(CCText &script, float x, float y, float z)
{
    // The three numbers travel as one string literal, not as three arguments: 0.5, 0 and -1 become
    // "0.500000,0.000000,-1.000000", the same comma-separated form that parseServerLocation reads.
    CCText location;
    location.appendFloat(x);
    location.append(",");
    location.appendFloat(y);
    location.append(",");
    location.appendFloat(z);
    callWithOneText(script, "VozedevAvirez.gotoLocation", location.buffer);
}

void ServerScripts::shootAt(CCText &script, const char *targetID)
{
    callWithOneText(script, "VozedevAvirez.shootAt", targetID);
}

void ServerScripts::registerPickup(CCText &script, const char *playerID, const char *pickupType, const char *pickupID)
{
    script.set("socket.emit( 'BSRegisterPickup', { playerID:");
    CCJSString::appendLiteral(script, playerID);
    script.append(", pickupType:");
    CCJSString::appendLiteral(script, pickupType);
    script.append(", pickupID:");
    // The pointer is tested before its first character, so a null id is sent as "0" as well.
    CCJSString::appendLiteral(script, pickupID && *pickupID ? pickupID : "0");
    script.append(" } );");
}

void ServerScripts::registerAttackDamage(CCText &script, const char *victimID, const char *attackerID, int amount)
{
    script.set("socket.emit( 'BSRegisterAttackDamage', ");
    appendTwoTexts(script, victimID, attackerID);
    script.append(", ");
    // Written as a bare number; an int cannot carry script text and needs no literal.
    script.appendInt(amount);
    script.append(" );");
}

void ServerScripts::getLeaderboards(CCText &script, const char *period)
{
    callWithOneText(script, "VozedevAvirez.getLeaderboards", period);
}
