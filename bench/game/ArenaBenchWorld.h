#pragma once

// The arenas the game frame benchmark and the frame probe run: an engine on a manual clock,
// optionally drawing into a 1280x720 offscreen framebuffer on the system's GL (Mesa llvmpipe
// without a GPU; needs an X display, e.g. xvfb-run), and a seeded match in which nobody dies.

#include "engine/CCFrameClock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BenchEngine;
class CCSceneEngine;
class OffscreenGL;

constexpr int kArenaBenchViewWidth = 1280;
constexpr int kArenaBenchViewHeight = 720;

// The world of one run: an engine (with a renderer when drawing) and one arena.
class ArenaBenchWorld
{
public:
    explicit ArenaBenchWorld(bool draw);
    ~ArenaBenchWorld();
    ArenaBenchWorld(const ArenaBenchWorld &) = delete;
    ArenaBenchWorld &operator=(const ArenaBenchWorld &) = delete;

    // One engine frame of 33 ms game time, finished on the GL side when drawing.
    void frame();
    void run(float seconds);
    int collideableCount() const;
    CCSceneEngine &sceneEngine() const;

    CCManualFrameClock clock;
    std::unique_ptr<OffscreenGL> gl;
    std::unique_ptr<BenchEngine> engine;
    bool drawing = false;
    float orderTimer = 0.0f;
    std::function<void()> orders; // twice a second, like a player's taps
    std::function<void()> beforeFrame;
};

// A practice match in its fight: the local player closing in and shooting, the computer chasing
// and shooting back; run past the introduction.
void setUpPracticeArena(ArenaBenchWorld &world);
// A BattleRoyale arena with that many computer-controlled characters roaming, chasing and
// firing at each other, plus the local player; run for three seconds. The computers take the
// given character types in turn (tank, soldier and miniche when none are given).
void setUpBattleRoyaleArena(ArenaBenchWorld &world, int computers, const std::vector<std::string> &types = {});

// Processor time of the whole process (with llvmpipe, its rasterising threads included).
double processCpuMilliseconds();
