/*
 * Defines the shared window pointer, null at first, and the interface's destructor.
 */
#include "engine/CCWindowState.h"

CCWindowState *gWindowState = nullptr;

CCWindowState::~CCWindowState() = default;
