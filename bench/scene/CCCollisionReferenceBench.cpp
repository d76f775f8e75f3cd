// The collision tree's box and line queries side by side with Bullet's dynamic AABB tree
// broadphase (btDbvtBroadphase, optimised top-down) on the same boxes: 1,000 or 10,000 boxes
// standing on the floor of a 400 x 400 arena, 20 x 20 boxes and 200-unit lines at character
// height as queries. Every iteration runs the same 8 queries on both sides, alternating which
// goes first, so that other load on the machine falls on both alike; the counters are the
// median time of one query on each side and their ratio (korvelin / bullet: below 1 is faster).
// Before timing, every query's answer on both sides is checked against a scan of all boxes.
//
// Run: scripts/bench.sh --benchmark_filter=Reference (or the scene_collision_reference_bench
// binary).
#include "engine/CCFrameClock.h"
#include "scene/CCCollideable.h"
#include "scene/CCCollisionQueries.h"
#include "scene/CCSceneBase.h"
#include "scene/CCSceneEngine.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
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
constexpr float kBoxQueryHalf = 10.0f;
constexpr float kLineLength = 200.0f;
constexpr int kSamples = 512; // query places, cycled

class BenchEngine : public CCSceneEngine
{
public:
    ~BenchEngine() override { shutdown(); }
    explicit BenchEngine(CCFrameClock *clock) : CCSceneEngine(clock) { gEngine = this; }
    void startApp() override {}
};

btVector3 toBullet(const CCVector3 &v)
{
    return btVector3(v.x, v.y, v.z);
}

struct CollectAabb : btBroadphaseAabbCallback
{
    std::vector<CCCollideable *> *found = nullptr;
    bool process(const btBroadphaseProxy *proxy) override
    {
        found->push_back(static_cast<CCCollideable *>(proxy->m_clientObject));
        return true;
    }
};

// Bullet leaves the ray's set-up to its caller (its collision world does the same).
struct CollectRay : btBroadphaseRayCallback
{
    std::vector<CCCollideable *> *found = nullptr;
    void aim(const btVector3 &from, const btVector3 &to)
    {
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis)
        {
            const btScalar d = direction[axis];
            m_rayDirectionInverse[axis] = d == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d;
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0 ? 1 : 0;
        }
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy *proxy) override
    {
        found->push_back(static_cast<CCCollideable *>(proxy->m_clientObject));
        return true;
    }
};

struct Segment
{
    CCVector3 start, end;
};

// The same boxes in the engine's tree and in Bullet's broadphase, and the query places.
class Arena
{
public:
    explicit Arena(int count) : count(count), engine(&clock), scene(new CCSceneBase())
    {
        std::mt19937 random(static_cast<unsigned>(count) * 7u + 1u);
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
            broadphase.createProxy(toBullet(collideable->aabbMin), toBullet(collideable->aabbMax), 0, collideable, 1,
                                   -1, nullptr);
        }
        broadphase.optimize();
        for (int i = 0; i < kSamples; ++i)
        {
            const CCVector3 centre{place(random), 0.0f, place(random)};
            boxes.push_back({CCVector3{centre.x - kBoxQueryHalf, 0.0f, centre.z - kBoxQueryHalf},
                             CCVector3{centre.x + kBoxQueryHalf, 10.0f, centre.z + kBoxQueryHalf}});
            // Aiming across the arena at about character height.
            const float angle = unit(random) * 6.2831853f;
            const CCVector3 start{centre.x, 2.0f + unit(random) * 3.0f, centre.z};
            lines.push_back({start, CCVector3{start.x + std::cos(angle) * kLineLength, 2.0f + unit(random) * 3.0f,
                                              start.z + std::sin(angle) * kLineLength}});
        }
    }

    ~Arena()
    {
        scene->destruct();
        delete scene;
    }
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;

    void bulletBox(int i, std::vector<CCCollideable *> &found)
    {
        CollectAabb callback;
        callback.found = &found;
        broadphase.aabbTest(toBullet(boxes[i].first), toBullet(boxes[i].second), callback);
    }

    // Bullet finds the boxes along the line; the nearest hit among them is the same exact test
    // the tree runs.
    CCCollideable *bulletLine(int i, std::vector<CCCollideable *> &found, CCVector3 &hit)
    {
        CollectRay callback;
        callback.found = &found;
        const btVector3 from = toBullet(lines[i].start);
        const btVector3 to = toBullet(lines[i].end);
        callback.aim(from, to);
        broadphase.rayTest(from, to, callback);
        return basicLineCollisionCheck(found.data(), static_cast<int>(found.size()), nullptr, lines[i].start,
                                       lines[i].end, &hit, false, CCCollisionStatic, false);
    }

    int count;
    CCManualFrameClock clock;
    BenchEngine engine;
    CCSceneBase *scene;
    btDbvtBroadphase broadphase;
    std::vector<CCCollideable *> all;
    std::vector<std::pair<CCVector3, CCVector3>> boxes;
    std::vector<Segment> lines;
};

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

double median(std::vector<double> &samples)
{
    if (samples.empty())
    {
        return 0.0;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Runs both sides on the same batch of queries, alternating which goes first, and keeps each
// side's time per query. A batch is long enough that reading the clock costs little beside it.
template <typename Ours, typename Theirs> void sideBySide(benchmark::State &state, Ours ours, Theirs theirs)
{
    constexpr int kBatch = 8;
    std::vector<double> korvelin, bullet;
    korvelin.reserve(1 << 16);
    bullet.reserve(1 << 16);
    int round = 0;
    auto timed = [](auto &&query, int first) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = first; i < first + kBatch; ++i)
        {
            query(i % kSamples);
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kBatch;
    };
    for (auto _ : state)
    {
        const int first = round * kBatch % kSamples;
        double a, b;
        if (round % 2 == 0)
        {
            a = timed(ours, first);
            b = timed(theirs, first);
        }
        else
        {
            b = timed(theirs, first);
            a = timed(ours, first);
        }
        ++round;
        if (korvelin.size() < korvelin.capacity())
        {
            korvelin.push_back(a);
            bullet.push_back(b);
        }
    }
    const double k = median(korvelin);
    const double b = median(bullet);
    state.counters["korvelin_ns"] = k;
    state.counters["bullet_ns"] = b;
    state.counters["ratio"] = b > 0.0 ? k / b : 0.0;
}

std::vector<CCCollideable *> sorted(std::vector<CCCollideable *> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

void ReferenceBoxQuery(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    std::vector<CCCollideable *> ours, theirs;
    double hits = 0.0;
    for (int i = 0; i < kSamples; ++i)
    {
        std::vector<CCCollideable *> scanned;
        for (CCCollideable *c : a.all)
        {
            if (boxesOverlap(a.boxes[i].first, a.boxes[i].second, c->aabbMin, c->aabbMax))
            {
                scanned.push_back(c);
            }
        }
        ours.clear();
        theirs.clear();
        collideablesInBox(a.boxes[i].first, a.boxes[i].second, ours);
        a.bulletBox(i, theirs);
        if (sorted(ours) != sorted(scanned) || sorted(theirs) != sorted(scanned))
        {
            state.SkipWithError("a box query's answer differs from a scan of every box");
            return;
        }
        hits += static_cast<double>(scanned.size());
    }
    sideBySide(
        state,
        [&](int i) {
            ours.clear();
            collideablesInBox(a.boxes[i].first, a.boxes[i].second, ours);
            benchmark::DoNotOptimize(ours.data());
        },
        [&](int i) {
            theirs.clear();
            a.bulletBox(i, theirs);
            benchmark::DoNotOptimize(theirs.data());
        });
    state.counters["hits"] = hits / kSamples;
}

void ReferenceLineQuery(benchmark::State &state)
{
    Arena &a = arena(static_cast<int>(state.range(0)));
    std::vector<CCCollideable *> theirs;
    CCVector3 hit;
    double hits = 0.0;
    for (int i = 0; i < kSamples; ++i)
    {
        const Segment &line = a.lines[i];
        CCCollideable *scanned = basicLineCollisionCheck(a.all.data(), static_cast<int>(a.all.size()), nullptr,
                                                         line.start, line.end, &hit, false, CCCollisionStatic, false);
        CCCollideable *ours = lineCollisionCheck(line.start, line.end, nullptr, &hit, false, CCCollisionStatic);
        theirs.clear();
        CCCollideable *bullet = a.bulletLine(i, theirs, hit);
        if (ours != scanned || bullet != scanned)
        {
            state.SkipWithError("a line query's answer differs from a scan of every box");
            return;
        }
        hits += scanned ? 1.0 : 0.0;
    }
    sideBySide(
        state,
        [&](int i) {
            benchmark::DoNotOptimize(
                lineCollisionCheck(a.lines[i].start, a.lines[i].end, nullptr, &hit, false, CCCollisionStatic));
        },
        [&](int i) {
            theirs.clear();
            benchmark::DoNotOptimize(a.bulletLine(i, theirs, hit));
        });
    state.counters["hit_share"] = hits / kSamples;
}

} // namespace

// Grouped by arena size so that each arena is built once.
BENCHMARK(ReferenceBoxQuery)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceLineQuery)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceBoxQuery)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceLineQuery)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
