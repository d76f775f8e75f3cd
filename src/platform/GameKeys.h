#pragma once

#include "engine/CCKeyboard.h"

// The game's key for a Qt key code: WASD and the arrows walk (and step through menus), Space
// fires, Tab shows the players, Return and Enter choose. False for every other key.
bool gameKeyOf(int qtKey, CCKeyboard::Key &key);
