#pragma once

#include <chrono>

// The engine's only time source and the sleep that enforces its frame cap. The platform hands
// in the clock of its OpenGL view; a bare engine (benchmarks, simulations) runs on a steady
// clock started with the engine, and tests install a manual one.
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
