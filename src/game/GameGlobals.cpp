/*
 * Both pointers start null, so users must test them first.
 */
#include "game/GameFlowInterface.h"
#include "game/GameServerLink.h"

GameFlowInterface *gGameFlow = nullptr;
GameServerLink *gGameServerLink = nullptr;
