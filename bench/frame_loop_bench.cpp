// One engine frame of a busy run scene: 1,000 objects updating their transforms, 300 colliders
// of which 10 ride on a moving body through the rest. Prints the median frame time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// Counts heap allocations, to show what one contact step asks of the allocator.
#include "tests/support/CountingNew.h"

namespace wob::bench {
namespace {

// The 1,000 spinning objects include the body's 10 parts, and so do the 300 colliders, which
// leaves 990 loose objects, 290 of them with a collider. The body object itself comes on top.
constexpr int OBJECTS = 1000;
constexpr int COLLIDERS = 300;
constexpr int BODY_COLLIDERS = 10;
constexpr float TRACK_LENGTH = 600.0f;

// The little transform work every object does each frame.
class Spinner final : public Component {
    WOB_COMPONENT(Spinner)
public:
    float degreesPerSecond = 45.0f;
    void Update() override { transform().Rotate({0, degreesPerSecond * Time::DeltaTime(), 0}); }
};

// Carries the body down the track and back to its start, as a run does.
class Runner final : public Component {
    WOB_COMPONENT(Runner)
public:
    float speed = 12.0f;
    // At 12 units a second a lap of 600 units takes 50 seconds; the jump to 0 then puts the same
    // obstacles ahead again, however long the benchmark runs.
    void FixedUpdate() override {
        Vector3 p = transform().Position();
        p.z += speed * Time::DeltaTime();
        if (p.z > TRACK_LENGTH) p.z = 0.0f;
        transform().SetPosition(p);
    }
};

class HitCounter final : public Component {
    WOB_COMPONENT(HitCounter)
public:
    // One total shared by all counters. It outlives the engine, so BM_Frame clears it after the
    // warm-up.
    static inline long long hits = 0;
    void OnTriggerEnter(Collider*) override { ++hits; }
};

// Builds the scene in the current engine.
void BuildScene() {
    const int statics = COLLIDERS - BODY_COLLIDERS;
    GameObject* body = GameObject::Create("body");
    body->AddComponent<Rigidbody>();
    body->AddComponent<Runner>();
    for (int i = 0; i < BODY_COLLIDERS; ++i) {
        GameObject* part = GameObject::Create("part", &body->transform());
        // Integer division makes rows of three: x runs over -1, 0 and 1, and y rises by 0.6 a row
        // from 0.5. Part 9 sits alone in the fourth row at x -1, y 2.3.
        part->transform().SetLocalPosition({static_cast<float>(i % 3) - 1.0f, 0.5f + static_cast<float>(i / 3) * 0.6f, 0});
        part->AddComponent<SphereCollider>()->radius = 0.35f;
        part->AddComponent<Spinner>();
        part->AddComponent<HitCounter>();
    }
    for (int i = 0; i < OBJECTS - BODY_COLLIDERS; ++i) {
        GameObject* go = GameObject::Create("thing");
        // This gives 290 slots about 2.07 units apart; the scenery, from i = 290 on, starts over
        // at z 0 and shares them.
        const float z = static_cast<float>(i % statics) * (TRACK_LENGTH / statics);
        // Steps through -2, 0, 2, -1, 1 and repeats, so obstacles fall both in the body's path and
        // beside it.
        const float x = static_cast<float>((i * 7) % 5) - 2.0f;
        // Obstacles stand at the height of the body's lowest row, scenery at 4 to 10, above its
        // top row at 2.3.
        go->transform().SetPosition({x, i < statics ? 0.5f : 4.0f + static_cast<float>(i % 7), z});
        go->AddComponent<Spinner>()->degreesPerSecond = 10.0f + static_cast<float>(i % 50);
        if (i >= statics) continue;  // scenery
        if (i % 2 == 0) {
            auto* box = go->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {1.0f, 1.0f, 0.5f};
        } else {
            auto* sphere = go->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
            sphere->radius = 0.5f;
        }
        go->AddComponent<HitCounter>();
    }
}

// Takes a copy because it sorts. For an even count it returns the upper of the two middle values:
// of 4 samples, the third smallest.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Both lists grow with each call of their benchmark function and are read by main at the end. The
// library may call a function several times, to settle its iteration count or to repeat it, so
// they can hold more samples than one reported run.
std::vector<double> frameMicros;
std::vector<double> stepMicros;

void BM_Frame(benchmark::State& state) {
    Engine engine;
    BuildScene();
    engine.RunFrames(120);  // starts done, contacts settled
    HitCounter::hits = 0;
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const double median = Median(samples);
    state.counters["median_us"] = median;
    state.counters["enters_per_frame"] =
        benchmark::Counter(static_cast<double>(HitCounter::hits) / static_cast<double>(state.iterations()));
    state.counters["live_colliders"] = static_cast<double>(engine.Service<PhysicsWorld>().LiveColliderCount());
    frameMicros.insert(frameMicros.end(), samples.begin(), samples.end());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The contact step alone, on the same scene, with the body moved between steps.
void BM_ContactStep(benchmark::State& state) {
    Engine engine;
    BuildScene();
    engine.RunFrames(120);
    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    Transform& body = GameObject::Find("body")->transform();
    long long stepAllocations = 0;
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        Vector3 p = body.Position();
        // A move of 0.2 units is what the Runner's 12 units a second covers in 1/60 s. The wrap is
        // tested before adding, so z can pass 600 by one move before it returns to 0.
        p.z = p.z > TRACK_LENGTH ? 0.0f : p.z + 0.2f;
        body.SetPosition(p);
        // Read before the step and again after it, ahead of the push_back, so growth of the sample
        // list is not charged to the step. Relaxed order is enough, as only the number itself is
        // used.
        const long long before = heapAllocations.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        world.Step();
        const auto t1 = std::chrono::steady_clock::now();
        stepAllocations += heapAllocations.load(std::memory_order_relaxed) - before;
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = Median(samples);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(stepAllocations) / static_cast<double>(state.iterations()));
    stepMicros.insert(stepMicros.end(), samples.begin(), samples.end());
}
BENCHMARK(BM_ContactStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wob::bench

int main(int argc, char** argv) {
    wob::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using wob::bench::Median;
    // A benchmark left out by a command-line filter leaves its list empty; its line then shows 0
    // samples and a median of 0.0.
    std::printf("frame_loop: median of one Engine::Frame(1/60) over %zu frames: %.1f us\n",
                wob::bench::frameMicros.size(), Median(wob::bench::frameMicros));
    std::printf("frame_loop: median of one contact step over %zu steps: %.1f us\n", wob::bench::stepMicros.size(),
                Median(wob::bench::stepMicros));
    return 0;
}
