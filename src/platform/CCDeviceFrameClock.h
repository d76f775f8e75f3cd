#pragma once

#include "engine/CCFrameClock.h"

#include <QElapsedTimer>

// The engine's frame clock on the desktop: milliseconds since the OpenGL view was created.
class CCDeviceFrameClock : public CCFrameClock
{
public:
    CCDeviceFrameClock();
    long long elapsedMilliseconds() const override;
    void sleepMilliseconds(int milliseconds) override;

private:
    QElapsedTimer timer;
};
