/*
 * Maps a character type to a picture path by searching the type for known name fragments, and puts
 * the result on a tile. The paths are constants, so callers never free them.
 */
#include "frontend/CharacterPictures.h"

#include <cstring>

#include "ui/CCTile3DButton.h"

namespace
{
constexpr const char *iBotPicture = "Resources/androids/uimenu/ui_iBot_cropped.png";

struct Picture
{
    const char *contained;
    const char *path;
};

// Tested in order; the first name found anywhere in the type wins.
const Picture pictures[] = {
    {"aBot", "Resources/androids/uimenu/ui_aBot_cropped.png"},
    {"burger", "Resources/dedaduz/uimenu/ui_burger_cropped.png"},
    {"fries", "Resources/dedaduz/uimenu/ui_fries_cropped.png"},
    {"soldier", "Resources/tanks/uimenu/ui_soldier_cropped.png"},
    {"miniche", "Resources/tanks/uimenu/ui_soldier_cropped.png"},
    {"tank", "Resources/tanks/uimenu/ui_tank_cropped.png"},
};
}

const char *characterPicturePath(const char *type)
{
    if (type)
    {
        for (const Picture &picture : pictures)
        {
            // Case-sensitive, and table order decides, not position in the type: "tankburger"
            // gives the burger because its row is tested before "tank".
            if (std::strstr(type, picture.contained))
            {
                return picture.path;
            }
        }
    }
    // Reached for a null type as well.
    return iBotPicture;
}

void setCharacterImage(CCTile3DButton *tile, const char *type)
{
    if (!tile)
    {
        return;
    }
    tile->setupTextured(characterPicturePath(type), true);
}
