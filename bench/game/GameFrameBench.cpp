// The CPU cost of one game frame, at a fixed 30 frames per second of game time:
//  - a practice match in its fight (the local player closing in and shooting, the computer
//    chasing and shooting back);
//  - a BattleRoyale arena with 16 or 64 computer-controlled characters roaming, chasing and
//    firing at each other.
// Each one update only (no renderer) and update plus drawing into an offscreen framebuffer on
// the system's GL (Mesa llvmpipe without a GPU; needs an X display, e.g. xvfb-run). Nobody
// dies: health is set out of reach so the load stays the same for the whole run.
#include "ArenaBenchWorld.h"

#include <benchmark/benchmark.h>

namespace
{
// Besides the wall time per frame, the processor time of the whole process per frame: with
// llvmpipe that includes its rasterising threads, and it depends less than the wall time on
// what else the machine is running.
void measure(benchmark::State &state, ArenaBenchWorld &world)
{
    const double cpuStart = processCpuMilliseconds();
    for (auto _ : state)
    {
        world.frame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = frames > 0.0 ? (processCpuMilliseconds() - cpuStart) / frames : 0.0;
    state.counters["collideables"] = static_cast<double>(world.collideableCount());
}

bool needsDrawing(benchmark::State &state, const ArenaBenchWorld &world)
{
    if (!world.drawing)
    {
        state.SkipWithError("no OpenGL context (run under an X display, e.g. xvfb-run)");
    }
    return world.drawing;
}
} // namespace

static void BM_PracticeFrame_Update(benchmark::State &state)
{
    ArenaBenchWorld world(false);
    setUpPracticeArena(world);
    measure(state, world);
}
BENCHMARK(BM_PracticeFrame_Update)->Unit(benchmark::kMicrosecond);

static void BM_PracticeFrame_UpdateAndDraw(benchmark::State &state)
{
    ArenaBenchWorld world(true);
    if (!needsDrawing(state, world))
    {
        return;
    }
    setUpPracticeArena(world);
    measure(state, world);
}
BENCHMARK(BM_PracticeFrame_UpdateAndDraw)->Unit(benchmark::kMillisecond);

static void BM_BattleRoyaleFrame_Update(benchmark::State &state)
{
    ArenaBenchWorld world(false);
    setUpBattleRoyaleArena(world, static_cast<int>(state.range(0)));
    measure(state, world);
}
BENCHMARK(BM_BattleRoyaleFrame_Update)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

static void BM_BattleRoyaleFrame_UpdateAndDraw(benchmark::State &state)
{
    ArenaBenchWorld world(true);
    if (!needsDrawing(state, world))
    {
        return;
    }
    setUpBattleRoyaleArena(world, static_cast<int>(state.range(0)));
    measure(state, world);
}
BENCHMARK(BM_BattleRoyaleFrame_UpdateAndDraw)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
