#pragma once

class CCTile3DButton;

// The cropped character picture for a character type: the first known name contained in the
// type wins ("doubleburger" is a burger); an unknown type shows the iBot.
const char *characterPicturePath(const char *type);

// Gives the tile that picture at its own pixel size.
void setCharacterImage(CCTile3DButton *tile, const char *type);
