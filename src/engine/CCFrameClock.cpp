/*
 * Derives seconds and deadline sleeps from a clock's whole milliseconds, and gives the steady
 * clock finer versions of both. All steady readings and deadlines count from its construction.
 */
#include "engine/CCFrameClock.h"

#include <cmath>
#include <thread>

double CCFrameClock::elapsedSeconds() const
{
    return static_cast<double>(elapsedMilliseconds()) * 0.001;
}

void CCFrameClock::sleepUntil(double seconds)
{
    const double remaining = (seconds - elapsedSeconds()) * 1000.0;
    if (remaining > 0.0)
    {
        // The slack keeps a deadline that is whole milliseconds away, give or take a rounding
        // error, from costing one more.
        const double whole = std::ceil(remaining - 1.0e-6);
        // 19.2 ms remaining sleeps 20. A remainder within the tolerance rounds to 0 but still
        // sleeps 1, so a clock that moves only by sleeping reaches its deadline.
        sleepMilliseconds(whole < 1.0 ? 1 : static_cast<int>(whole));
    }
}

CCSteadyFrameClock::CCSteadyFrameClock() : started(std::chrono::steady_clock::now())
{
}

long long CCSteadyFrameClock::elapsedMilliseconds() const
{
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // The cast truncates: 19.9 ms reads as 19.
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void CCSteadyFrameClock::sleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

double CCSteadyFrameClock::elapsedSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void CCSteadyFrameClock::sleepUntil(double seconds)
{
    // A deadline already past returns at once.
    std::this_thread::sleep_until(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(seconds)));
}
