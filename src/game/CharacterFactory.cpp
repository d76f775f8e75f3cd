/*
 * Turns a type name into a finished character. build picks the class by keyword and decides which
 * name it may use for files, then createCharacter calls loadCharacter before handing the object
 * out, so callers need not load it themselves.
 */
#include "game/CharacterFactory.h"

#include "engine/CCText.h"
#include "game/CharacterPlayerAndroid.h"
#include "game/CharacterPlayerBurger.h"
#include "game/CharacterPlayerSoldier.h"
#include "game/CharacterPlayerTank.h"
#include "game/CharacterPlayerWeb.h"
#include "game/GameGeometry.h"

namespace
{
bool has(const char *type, const char *keyword)
{
    return CCText::contains(type, keyword);
}

// The type itself when it is safe in a file name, else the keyword that selected its family.
const char *fileSafe(const char *type, const char *keyword)
{
    return isPlainFileName(type) ? type : keyword;
}

CharacterPlayer *build(const char *type)
{
    if (has(type, "burger") || has(type, "fries"))
    {
        return new CharacterPlayerBurger(fileSafe(type, has(type, "burger") ? "burger" : "fries"));
    }
    // Android keywords are ruled out first, so "tank_aBot" gives an android and not a tank.
    if (!has(type, "aBot") && !has(type, "iBot"))
    {
        if (has(type, "weBot"))
        {
            return new CharacterPlayerWeb(fileSafe(type, "weBot"));
        }
        if (has(type, "soldier") || has(type, "miniche"))
        {
            return new CharacterPlayerSoldier(fileSafe(type, has(type, "soldier") ? "soldier" : "miniche"));
        }
        if (has(type, "tank"))
        {
            return new CharacterPlayerTank();
        }
        return new CharacterPlayerAndroid("aBot");
    }
    // If both keywords appear in an unusable name, "aBot" is the one that replaces it.
    return new CharacterPlayerAndroid(fileSafe(type, has(type, "aBot") ? "aBot" : "iBot"));
}
} // namespace

CharacterPlayer *createCharacter(const char *type)
{
    CharacterPlayer *character = build(type ? type : "");
    character->loadCharacter();
    return character;
}
