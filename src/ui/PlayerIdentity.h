#pragma once

class CCText;

// How a player is shown wherever they appear (the HUD, the boards, the news feed, the menu's
// own tile): one name, one flag and one placeholder face for one player id. Names, ids and
// country codes come from other players and servers, so they are cleaned here before they
// reach a text or a resource path.
namespace PlayerIdentity
{
// Names longer than this many characters are cut.
constexpr int MaxNameCharacters = 17;
// Placeholder faces to choose from (TileProfile's pictures).
constexpr int FaceCount = 8;

// "Guest " + the id without its dots: the name of a player who has not linked a profile.
void guestName(CCText &out, const char *userID);
// The profile name when there is one, otherwise the guest name, cleaned as cleanName does.
void displayName(CCText &out, const char *name, const char *userID);
// Control characters become spaces (the name stays on its one line); cut after
// MaxNameCharacters UTF-8 characters, never inside one, and then ended with "...".
void cleanName(CCText &out, const char *name);
// The bytes of the first `characters` UTF-8 characters of the text (all of it when it is
// shorter), never ending inside one, and in `counted` how many characters they hold. A
// continuation byte belongs to the character before it, so a stray one adds no character.
int leadingCharacters(const char *text, int characters, int &counted);

// Exactly two ASCII letters, either case: the only codes that may name a flag file.
bool isPlainCountryCode(const char *code);
// The packaged flag of a code: "Resources/common/flags/flag_" + lower-case code + ".png".
// False (out untouched) for anything but two letters or when there is no such flag.
bool countryFlagPath(CCText &out, const char *code);

// The placeholder face of a player, the same on every client: chosen from the id, so that
// the HUD, the other player's game and the boards agree. -1 for an empty id.
int faceIndex(const char *userID);
}
