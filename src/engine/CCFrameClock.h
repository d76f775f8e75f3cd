#pragma once

#include <chrono>

// The engine's only time source and the sleep that enforces its frame cap. The platform hands
// in the clock of its OpenGL view; a bare engine (benchmarks, simulations) runs on a steady
// clock started with the engine, and runs that must replay exactly use the manual one.
class CCFrameClock
{
public:
    virtual ~CCFrameClock() = default;
    virtual long long elapsedMilliseconds() const = 0;
    virtual void sleepMilliseconds(int milliseconds) = 0;
};

class CCSteadyFrameClock : public CCFrameClock
{
public:
    CCSteadyFrameClock();
    long long elapsedMilliseconds() const override;
    void sleepMilliseconds(int milliseconds) override;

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
