#pragma once

#include "engine/CCFrameClock.h"

#include <QElapsedTimer>

// The engine's frame clock on the desktop: time since the OpenGL view was created, read in
// nanoseconds from the system's monotonic clock.
class CCDeviceFrameClock : public CCFrameClock
{
public:
    CCDeviceFrameClock();
    long long elapsedMilliseconds() const override;
    void sleepMilliseconds(int milliseconds) override;
    double elapsedSeconds() const override;
    void sleepUntil(double seconds) override;

private:
    QElapsedTimer timer;
};
