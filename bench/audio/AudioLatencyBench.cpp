// From playEffect to the first samples of the effect mixed into the device's buffer, on OpenAL
// Soft's real-time "wave" back end (which writes what it plays to a file, here /dev/null), with
// the game's mixer refresh side by side with the library's default as the reference.
#include "audio/CCAudioOpenAL.h"
#include "engine/CCApplicationRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
constexpr const char *kEffect = "Resources/common/sounds/sfx_tap.ogg";

void writeWaveConfig()
{
    static bool written = false;
    if (written)
    {
        return;
    }
    written = true;
    const char *path = "/tmp/korvelin_audio_latency_bench.conf";
    if (FILE *file = std::fopen(path, "w"))
    {
        std::fputs("[general]\ndrivers=wave\n[wave]\nfile=/dev/null\n", file);
        std::fclose(file);
    }
    setenv("ALSOFT_CONF", path, 1);
    setApplicationRootPath(KORVELIN_RUN_DIR "/");
}

void effectToBuffer(benchmark::State &state, int refresh)
{
    writeWaveConfig();
    std::unique_ptr<CCAudioOpenAL> audio = CCAudioOpenAL::openDevice(refresh);
    if (!audio)
    {
        state.SkipWithError("no wave device");
        return;
    }
    audio->playEffect(kEffect, nullptr); // decoded once, before timing
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double worst = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        audio->playEffect(kEffect, nullptr);
        while (audio->latestEffectMixedSeconds() <= 0.0f &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        // Start the next one at an unrelated point of the mixer's period.
        std::this_thread::sleep_for(std::chrono::milliseconds(7 + state.iterations() % 13));
    }
    state.counters["worst_ms"] = worst * 1000.0;
}
} // namespace

BENCHMARK_CAPTURE(effectToBuffer, game_refresh_100Hz, CCAudioOpenAL::refreshHz)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(effectToBuffer, library_default, 0)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
