// The collision tree against a scan of every collideable, measured in the same run: box, line
// and frustum queries and one frame of movement for 100 moveables, for 1,000 and 10,000
// collideables spread over an arena of 400 x 400 units. Each benchmark also reports the median
// time of a single query (median_ns) next to Google Benchmark's mean per iteration.
//
// Run: scripts/bench.sh --benchmark_filter=Query\|Movement (or the scene_collision_bench binary).
#include "engine/CCFrameClock.h"
#include "engine/CCFrameTime.h"
#include "engine/CCTypedList.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCMoveable.h"
#include "scene/CCOctree.h"
#include "scene/CCSceneBase.h"
#include "scene/CCSceneEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr float kArenaHalf = 200.0f;
constexpr int kMoveables = 100;
constexpr int kSamples = 512; // query places, cycled

class BenchEngine : public CCSceneEngine
{
public:
    ~BenchEngine() override { shutdown(); }
    explicit BenchEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override {}
};

struct Segment
{
    CCVector3 start, end;
};

// One arena: static collideables of half size 0.5 to 5 on the ground, 100 moveables walking
// among them, and the query places.
class Arena
{
public:
    explicit Arena(int count) : count(count), engine(&clock), scene(new CCSceneBase())
    {
        std::mt19937 random(static_cast<unsigned>(count));
        std::uniform_real_distribution<float> place(-kArenaHalf, kArenaHalf);
        std::uniform_real_distribution<float> half(0.5f, 5.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i)
        {
            auto *collideable = new CCCollideable();
            const float h = half(random);
            collideable->setCollisionBounds(h, half(random), h);
            collideable->setPosition(place(random), collideable->collisionBounds.y, place(random));
            collideable->collideableType |= CCCollisionStatic;
            collideable->addToScene(scene);
            all.push_back(collideable);
        }
        for (int i = 0; i < kMoveables; ++i)
        {
            auto *moveable = new CCMoveable();
            moveable->setCollisionBounds(2.0f);
            moveable->setPosition(place(random), 2.0f, place(random));
            moveable->gravityEnabled = false;
            moveable->movementSpeed = 50.0f;
            moveable->movementDirection = {0.0f, 0.0f, 1.0f};
            moveable->setRotationY(unit(random) * 360.0f);
            moveable->addToScene(scene);
            movers.push_back(moveable);
        }
        for (int i = 0; i < kSamples; ++i)
        {
            const CCVector3 centre{place(random), 2.0f, place(random)};
            boxes.push_back({CCVector3{centre.x - 5, 0, centre.z - 5}, CCVector3{centre.x + 5, 10, centre.z + 5}});
            // Aiming across the arena at about character height, 50 to 150 units long.
            const float angle = unit(random) * 6.2831853f;
            const float length = 50.0f + unit(random) * 100.0f;
            lines.push_back({centre, CCVector3{centre.x + std::cos(angle) * length, 2.0f + unit(random) * 3.0f,
                                               centre.z + std::sin(angle) * length}});
            // A game camera: 75 units above a look-at point, tilted 30 degrees, looking 60
            // degrees wide; its frustum covers a patch of the arena.
            frustums.push_back(makeFrustum(centre.x, centre.z));
        }
    }

    ~Arena()
    {
        scene->destruct();
        delete scene;
    }

    // Planes of a perspective view from above the point (x, z), tilted back 30 degrees.
    struct Frustum
    {
        float planes[6][4];
    };
    static Frustum makeFrustum(float x, float z)
    {
        const CCVector3 eye{x, 75.0f, z + 43.3f};
        // Forward: down and toward -z, 60 degrees below the horizon.
        const CCVector3 forward{0.0f, -0.8660254f, -0.5f};
        const CCVector3 right{1.0f, 0.0f, 0.0f};
        const CCVector3 up{0.0f, 0.5f, -0.8660254f};
        const float t = 0.5773503f; // tan 30 degrees: 60 degrees wide and high
        Frustum frustum;
        auto plane = [&](int index, CCVector3 n, const CCVector3 &through) {
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            n = {n.x / length, n.y / length, n.z / length};
            frustum.planes[index][0] = n.x;
            frustum.planes[index][1] = n.y;
            frustum.planes[index][2] = n.z;
            frustum.planes[index][3] = -(n.x * through.x + n.y * through.y + n.z * through.z);
        };
        auto combine = [](const CCVector3 &a, float s, const CCVector3 &b) {
            return CCVector3{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
        };
        plane(0, combine(forward, -1.0f / t, right), eye); // right: inward normals
        plane(1, combine(forward, 1.0f / t, right), eye);  // left
        plane(2, combine(forward, 1.0f / t, up), eye);     // bottom
        plane(3, combine(forward, -1.0f / t, up), eye);    // top
        plane(4, CCVector3{-forward.x, -forward.y, -forward.z}, combine(eye, 3000.0f, forward)); // far
        plane(5, forward, combine(eye, 1.0f, forward));                                          // near
        return frustum;
    }

    // Keeps the walkers inside the arena, turning them now and then.
    void steer(std::mt19937 &random)
    {
        std::uniform_real_distribution<float> turn(-30.0f, 30.0f);
        for (CCMoveable *mover : movers)
        {
            if (std::fabs(mover->position.x) > kArenaHalf || std::fabs(mover->position.z) > kArenaHalf)
            {
                mover->setRotationY(std::atan2(-mover->position.x, -mover->position.z) * 57.29578f);
            }
            else
            {
                mover->rotateY(turn(random));
            }
        }
    }

    int count;
    CCManualFrameClock clock;
    BenchEngine engine;
    CCSceneBase *scene;
    std::vector<CCCollideable *> all;
    std::vector<CCMoveable *> movers;
    std::vector<std::pair<CCVector3, CCVector3>> boxes;
    std::vector<Segment> lines;
    std::vector<Frustum> frustums;
};

// One arena at a time: every query runs against gEngine's tree.
Arena &arena(int count)
{
    static std::unique_ptr<Arena> current;
    if (!current || current->count != count)
    {
        current.reset();
        current = std::make_unique<Arena>(count);
    }
    return *current;
}

// Times each call of one query and reports the median next to the mean.
template <typename Query> void measure(benchmark::State &state, Query query)
{
    std::vector<double> samples;
    samples.reserve(1 << 16);
    int i = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        query(i++ % kSamples);
        const auto stop = std::chrono::steady_clock::now();
        if (samples.size() < samples.capacity())
        {
            samples.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
        }
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    state.counters["median_ns"] = samples.empty() ? 0.0 : samples[samples.size() / 2];
}

// The movement test without the tree: every collideable, the same filters as collisionCheck.
CCCollideable *scanCollisionCheck(const std::vector<CCCollideable *> &all, CCCollideable *mover, const CCVector3 &at)
{
    const CCVector3 &b = mover->collisionBounds;
    const CCVector3 min{at.x - b.x, at.y - b.y, at.z - b.z};
    const CCVector3 max{at.x + b.x, at.y + b.y, at.z + b.z};
    for (CCCollideable *candidate : all)
    {
        if (candidate == mover || (candidate->collideableType & CCCollisionTouchable) ||
            (candidate->collideableType & CCCollisionInTree) == 0 || !mover->shouldCollide(candidate, true))
        {
            continue;
        }
        candidate->refreshAABB(true);
        if (boxesOverlap(min, max, candidate->aabbMin, candidate->aabbMax))
        {
            return candidate;
        }
    }
    return nullptr;
}

// Every static collideable overlapping a 10 x 10 x 10 box.
void BoxQueryTree(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    std::vector<CCCollideable *> candidates;
    candidates.reserve(4096);
    measure(state, [&](int i) {
        candidates.clear();
        collideablesInBox(a.boxes[i].first, a.boxes[i].second, candidates);
        int found = 0;
        for (CCCollideable *c : candidates)
        {
            found += (c->collideableType & CCCollisionStatic) &&
                     boxesOverlap(a.boxes[i].first, a.boxes[i].second, c->aabbMin, c->aabbMax);
        }
        benchmark::DoNotOptimize(found);
    });
}

void BoxQueryScan(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    measure(state, [&](int i) {
        int found = 0;
        for (CCCollideable *c : a.all)
        {
            found += (c->collideableType & CCCollisionStatic) &&
                     boxesOverlap(a.boxes[i].first, a.boxes[i].second, c->aabbMin, c->aabbMax);
        }
        benchmark::DoNotOptimize(found);
    });
}

void LineQueryTree(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    CCVector3 hit;
    measure(state, [&](int i) {
        benchmark::DoNotOptimize(
            lineCollisionCheck(a.lines[i].start, a.lines[i].end, nullptr, &hit, false, CCCollisionStatic));
    });
}

void LineQueryScan(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    CCVector3 hit;
    measure(state, [&](int i) {
        benchmark::DoNotOptimize(basicLineCollisionCheck(a.all.data(), static_cast<int>(a.all.size()), nullptr,
                                                         a.lines[i].start, a.lines[i].end, &hit, false,
                                                         CCCollisionStatic, false));
    });
}

void FrustumQueryTree(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    CCTypedList<CCCollideable> visible;
    measure(state, [&](int i) {
        collideablesInFrustum(a.frustums[i].planes, visible);
        benchmark::DoNotOptimize(visible.count());
    });
    state.counters["visible"] = visible.count();
    visible.freeList();
}

void FrustumQueryScan(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    CCTypedList<CCCollideable> visible;
    measure(state, [&](int i) {
        visible.clear();
        for (CCCollideable *c : a.all)
        {
            if (c->shouldRender && c->octreeRender && boxInFrustum(a.frustums[i].planes, c->aabbMin, c->aabbMax) != 0)
            {
                c->visible = true;
                visible.add(c);
            }
        }
        benchmark::DoNotOptimize(visible.count());
    });
    visible.freeList();
}

// One engine frame of movement for the 100 walkers: input, sliding, re-insertion in the tree.
void MovementFrameTree(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    std::mt19937 random(5);
    CCFrameTime time;
    time.delta = time.realDelta = 0.02f;
    measure(state, [&](int i) {
        if (i % 25 == 0)
        {
            a.steer(random);
        }
        for (CCMoveable *mover : a.movers)
        {
            mover->update(time);
        }
    });
}

// The same frame's collision tests as scans: each walker's horizontal and vertical test (the
// fewest a frame of movement makes) against every collideable. A lower bound for movement
// without the tree: sliding would add more scans.
void MovementFrameScan(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    std::vector<CCCollideable *> everything(a.all.begin(), a.all.end());
    everything.insert(everything.end(), a.movers.begin(), a.movers.end());
    measure(state, [&](int) {
        for (CCMoveable *mover : a.movers)
        {
            const float heading = mover->rotation.y * 0.017453292f;
            const CCVector3 ahead{mover->position.x + std::sin(heading), mover->position.y,
                                  mover->position.z + std::cos(heading)};
            benchmark::DoNotOptimize(scanCollisionCheck(everything, mover, ahead));
            benchmark::DoNotOptimize(scanCollisionCheck(everything, mover, mover->position));
        }
    });
}

} // namespace

// Grouped by arena size so that each arena is built once.
BENCHMARK(BoxQueryTree)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxQueryScan)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LineQueryTree)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LineQueryScan)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrustumQueryTree)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrustumQueryScan)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovementFrameTree)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovementFrameScan)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxQueryTree)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxQueryScan)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LineQueryTree)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LineQueryScan)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrustumQueryTree)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrustumQueryScan)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovementFrameTree)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovementFrameScan)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
