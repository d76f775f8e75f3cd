/*
 * Defines the shared sound pointer, initially null, and the interface's destructor.
 */
#include "engine/CCAudio.h"

CCAudio *gAudio = nullptr;

CCAudio::~CCAudio() = default;
