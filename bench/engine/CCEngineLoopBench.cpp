// The idle engine loop: frames per second under the 0.02 s cap and the processor time it
// costs. The frame cap sleeps, so an idle engine should sit at 50 frames per second or just
// under while using a few percent of one core.
#include "engine/CCEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace
{

class IdleEngine : public CCEngine
{
public:
    ~IdleEngine() override { shutdown(); }
    void startApp() override {}
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_IdleEngineLoop(benchmark::State &state)
{
    const double seconds = 5.0;
    for (auto _ : state)
    {
        IdleEngine engine; // headless: steady clock, no renderer, no scenes
        engine.setupEngine();

        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        long frames = 0;
        double wall = 0.0;
        while (wall < seconds)
        {
            // The platform's paint: native jobs, one background job, one frame.
            engine.runNativeJobs();
            engine.runBackgroundJob();
            engine.updateAndRender();
            ++frames;
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        }
        const double cpu = processCpuSeconds() - cpuStart;

        state.counters["frames_per_second"] = static_cast<double>(frames) / wall;
        state.counters["cpu_per_wall_second"] = cpu / wall;
        state.counters["frames"] = static_cast<double>(frames);
    }
}

} // namespace

BENCHMARK(BM_IdleEngineLoop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
