#pragma once

class CharacterPlayer;

// Builds a character of the named type, its model and weapons loaded. Keywords are matched by
// case-sensitive substring, the first rule that matches wins:
//   "burger" or "fries"                      -> burger family, that type;
//   else, unless "aBot" or "iBot" appears:   "weBot" -> weBot; "soldier" or "miniche" -> soldier;
//                                            "tank" -> tank (type "tank"); anything else -> "aBot";
//   otherwise                                -> android of that type.
// The type names files, and may come from the server: one that is not a plain file name is
// replaced by the keyword it matched, so it can never reach outside the character's folder.
CharacterPlayer *createCharacter(const char *type);
