#include "app/CCAppEngine.h"

void CCAppEngine::startApp()
{
    // The "PressStartK" font, the multiplayer manager and the theme's manager scene are added here as their layers arrive.
}

bool CCAppEngine::isOrientationSupported(float angle)
{
    return angle == 90.0f || angle == 270.0f;
}
