/*
 * Counts time from its own construction on a single timer, and sleeps either for a span or until a
 * point on that count.
 */
#include "platform/CCDeviceFrameClock.h"

#include <QThread>

#include <chrono>
#include <thread>

CCDeviceFrameClock::CCDeviceFrameClock()
{
    timer.start();
}

long long CCDeviceFrameClock::elapsedMilliseconds() const
{
    return timer.elapsed();
}

void CCDeviceFrameClock::sleepMilliseconds(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

double CCDeviceFrameClock::elapsedSeconds() const
{
    return static_cast<double>(timer.nsecsElapsed()) * 1.0e-9;
}

void CCDeviceFrameClock::sleepUntil(double seconds)
{
    // A moment already past gives zero or less and returns at once; at 2.0 s, a target of 2.5
    // sleeps half a second.
    const double remaining = seconds - elapsedSeconds();
    if (remaining > 0.0)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    }
}
