/*
 * Defines the pointer menus call through, null until a flow registers.
 */
#include "frontend/PlayFlowInterface.h"

PlayFlowInterface *gPlayFlow = nullptr;
