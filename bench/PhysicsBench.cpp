// Physics benchmarks: ray casts into a level-sized static scene, and one physics step of a
// busy scene with its contact calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr float TRACK_LENGTH = 1000.0f;

struct Bench {
    explicit Bench(const PhysicsSettings& settings = {}) {
        Log::SetStderrEnabled(false);
        engine = std::make_unique<Engine>();
        world = std::make_unique<PhysicsWorld>(settings);
        engine->AddModule(world.get());
    }
    ~Bench() {
        engine.reset();
        world.reset();
        Log::SetStderrEnabled(true);
    }
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> world;
};

BoxCollider* AddBox(const Vector3& p, const Vector3& size, int layer = 0, bool trigger = false) {
    GameObject* go = GameObject::Create("box");
    go->GetTransform().SetPosition(p);
    go->SetLayer(layer);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

// A kilometre of track: 100 ground slabs and 1,900 walls, obstacles, rails and props beside and
// above it, 2,000 boxes in all.
void BuildLevel(Random& rng) {
    for (int i = 0; i < 100; ++i) AddBox({0, -0.5f, i * 10.0f + 5.0f}, {8, 1, 10}, 9);
    for (int i = 0; i < 1900; ++i) {
        Vector3 p{rng.Range(-6.0f, 6.0f), rng.Range(0.0f, 4.0f), rng.Range(0.0f, TRACK_LENGTH)};
        Vector3 size{rng.Range(0.3f, 3.0f), rng.Range(0.3f, 3.0f), rng.Range(0.3f, 3.0f)};
        BoxCollider* box = AddBox(p, size, rng.Range(0, 4) == 0 ? 10 : 0, rng.Range(0, 10) == 0);
        box->GetTransform().SetRotation(Quaternion::Euler(0, rng.Range(0.0f, 90.0f), 0));
    }
}

struct Probe {
    Vector3 origin, direction;
    float length;
    int mask;
};

// The runner's probes at random places along the track: ground rays, wall rays and shadow rays.
std::vector<Probe> MakeProbes(Random& rng, int count) {
    std::vector<Probe> probes;
    for (int i = 0; i < count; ++i) {
        Vector3 at{rng.Range(-3.0f, 3.0f), rng.Range(0.0f, 2.0f), rng.Range(0.0f, TRACK_LENGTH)};
        switch (i % 3) {
            case 0:
                probes.push_back({at + Vector3{0, 2, 0}, Vector3::Down(), 3.0f, 1 << 9});
                break;
            case 1:
                probes.push_back({at + Vector3{0, 1, 0}, Vector3::Forward(), 0.7f, 1});
                break;
            default:
                probes.push_back({at + Vector3{0, 1.5f, 0}, Vector3::Down(), 10.0f, 1 << 9});
                break;
        }
    }
    return probes;
}

void BM_Raycast1000IntoLevel(benchmark::State& state) {
    Bench bench;
    Random rng(7);
    BuildLevel(rng);
    bench.engine->RunFixedSteps(2);
    const std::vector<Probe> probes = MakeProbes(rng, 1000);
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (const Probe& p : probes) hits += Physics::Raycast(p.origin, p.direction, hit, p.length, p.mask);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hitsPerBatch"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast1000IntoLevel)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same with 100-unit rays across the level in any direction (a looser worst case).
void BM_Raycast1000LongRays(benchmark::State& state) {
    Bench bench;
    Random rng(7);
    BuildLevel(rng);
    bench.engine->RunFixedSteps(2);
    std::vector<Probe> probes;
    for (int i = 0; i < 1000; ++i) {
        Vector3 o{rng.Range(-6.0f, 6.0f), rng.Range(0.0f, 4.0f), rng.Range(0.0f, TRACK_LENGTH)};
        Vector3 d{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
        probes.push_back({o, d, 100.0f, Physics::ALL_LAYERS});
    }
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (const Probe& p : probes) hits += Physics::Raycast(p.origin, p.direction, hit, p.length, p.mask);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_Raycast1000LongRays)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The sync before a step or a query in the level above, with state.range(0) of its static boxes
// moved since the last one (a few moving platforms and pickups; none between two queries).
void BM_SyncLevel(benchmark::State& state) {
    Bench bench;
    Random rng(7);
    BuildLevel(rng);
    bench.engine->RunFixedSteps(2);
    std::vector<Transform*> moving;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("mover");
        go->GetTransform().SetPosition({0.0f, 1.0f, i * 100.0f});
        go->AddComponent<BoxCollider>();
        moving.push_back(&go->GetTransform());
    }
    bench.world->SyncTransforms();
    float shift = 0.0f;
    for (auto _ : state) {
        shift = shift > 0.0f ? 0.0f : 0.5f;
        for (Transform* t : moving) t->SetPosition({shift, 1.0f, t->GetPosition().z});
        bench.world->SyncTransforms();
    }
}
BENCHMARK(BM_SyncLevel)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Counts the contact calls it gets, as game components would react to them.
class ContactCounter : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
    void OnTriggerExit(Collider&) override { ++count; }
    void OnCollisionEnter(const Collision& c) override { count += c.ContactCount(); }
    void OnCollisionStay(const Collision& c) override { count += c.ContactCount(); }
    void OnCollisionExit(const Collision&) override { ++count; }
    static inline int64_t count = 0;
};

// 200 bodies resting on the ground in a 20 x 10 grid, 100 static triggers each holding two of
// them; state.range(0) == 1 keeps every body awake.
void BM_StepRestingBodiesAndTriggers(benchmark::State& state) {
    PhysicsSettings settings;
    if (state.range(0) == 1) settings.sleepThreshold = 0.0f;
    Bench bench(settings);
    GameObject::Create("ground")->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < 200; ++i) {
        const int gx = i % 20, gz = i / 20;
        GameObject* go = GameObject::Create("body");
        go->GetTransform().SetPosition({gx * 2.0f - 20.0f, 1.0f, gz * 2.0f - 10.0f});
        if (i % 2)
            go->AddComponent<SphereCollider>()->radius = 0.5f;
        else
            go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>();
        go->AddComponent<ContactCounter>();
    }
    for (int i = 0; i < 100; ++i) {
        const int gx = (i % 10) * 2, gz = i / 10;
        BoxCollider* t = AddBox({gx * 2.0f - 18.0f, 1.0f, gz * 2.0f - 10.0f}, {3.5f, 2, 1.5f}, 0, true);
        t->GetGameObject().AddComponent<ContactCounter>();
    }
    bench.engine->RunFixedSteps(300);  // settle
    ContactCounter::count = 0;
    for (auto _ : state) bench.world->FixedStep(0.02f);
    state.counters["callsPerStep"] =
        static_cast<double>(ContactCounter::count) / static_cast<double>(state.iterations());
    state.counters["touchingPairs"] = static_cast<double>(bench.world->TouchingPairCount());
}
BENCHMARK(BM_StepRestingBodiesAndTriggers)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("awake")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
