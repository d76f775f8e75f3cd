#include "platform/CCDeviceFrameClock.h"

#include <QThread>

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
