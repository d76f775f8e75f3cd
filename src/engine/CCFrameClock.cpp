#include "engine/CCFrameClock.h"

#include <thread>

CCSteadyFrameClock::CCSteadyFrameClock() : started(std::chrono::steady_clock::now())
{
}

long long CCSteadyFrameClock::elapsedMilliseconds() const
{
    const auto elapsed = std::chrono::steady_clock::now() - started;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void CCSteadyFrameClock::sleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
