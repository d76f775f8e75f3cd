#pragma once

#include <chrono>

// The engine's only time source and the sleep that enforces its frame cap. The platform hands
// in the clock of its OpenGL view; a bare engine (benchmarks, simulations) runs on a steady
// clock started with the engine, and runs that must replay exactly use the manual one.
//
// A clock counts at least whole milliseconds; precise clocks also answer in seconds and sleep
// to a point in time, so that the frame cap ends each frame on its deadline instead of on a
// millisecond boundary after it.
class CCFrameClock
{
public:
    virtual ~CCFrameClock() = default;
    virtual long long elapsedMilliseconds() const = 0;
    virtual void sleepMilliseconds(int milliseconds) = 0;
    virtual double elapsedSeconds() const;
    // Returns once the clock reads seconds or later (or a spurious early wake-up: callers read
    // the clock again). A clock of whole milliseconds sleeps them, rounded up.
    virtual void sleepUntil(double seconds);
};

class CCSteadyFrameClock : public CCFrameClock
{
public:
    CCSteadyFrameClock();
    long long elapsedMilliseconds() const override;
    void sleepMilliseconds(int milliseconds) override;
    double elapsedSeconds() const override;
    void sleepUntil(double seconds) override;

private:
    std::chrono::steady_clock::time_point started;
};

// Moves only when the engine sleeps (or the owner sets now): every frame takes exactly what the
// frame cap asks, so a headless run (tests, benchmarks, replays) is the same every time.
class CCManualFrameClock : public CCFrameClock
{
public:
    long long elapsedMilliseconds() const override { return now; }
    void sleepMilliseconds(int milliseconds) override { now += milliseconds; }
    long long now = 0;
};
