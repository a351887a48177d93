// Engine core: the frame loop over many components, and the sequence runner.
// Each benchmark reports the cost per component or per sequence as the counter ns_per_item; run
// with --benchmark_repetitions=N --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/seq/SequenceRunner.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;

// Three behaviours with the hooks games typically override; each does a little real work.
struct Spinner : Component {
    float angle = 0.0f;
    void Update() override { angle += 0.5f; }
};
struct Mover : Component {
    float x = 0.0f, v = 1.0f;
    void FixedUpdate() override { x += v * 0.02f; }
    void Update() override { v = -v * 0.999f; }
};
struct Follower : Component {
    float target = 0.0f;
    void LateUpdate() override { target = target * 0.9f + 0.1f; }
};

constexpr float FRAME = 1.0f / 60.0f;

// Times the benchmark loop by hand, so the per-item cost can be reported in plain nanoseconds.
class PerItem {
public:
    explicit PerItem(benchmark::State& s, double itemsPerIteration) : state(s), items(itemsPerIteration) {}
    ~PerItem() {
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        const double n = items * static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["ns_per_item"] = ns / n;
    }

private:
    using Clock = std::chrono::steady_clock;
    benchmark::State& state;
    double items;
    Clock::time_point start = Clock::now();
};

struct QuietLog {
    QuietLog() { engine::Log::SetStderrEnabled(false); }
    ~QuietLog() { engine::Log::SetStderrEnabled(true); }
};

// One whole frame (every phase, including the fixed steps it holds) with 5,000 objects of three
// behaviours each.
void BM_EngineStep5000Objects3Components(benchmark::State& state) {
    QuietLog quiet;
    Engine e;
    constexpr int OBJECTS = 5000;
    for (int i = 0; i < OBJECTS; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Spinner>();
        go->AddComponent<Mover>();
        go->AddComponent<Follower>();
    }
    e.RunFrames(3);  // past the first Starts
    PerItem perComponent(state, OBJECTS * 3.0);
    for (auto _ : state) e.Step(FRAME);
}
BENCHMARK(BM_EngineStep5000Objects3Components)->Unit(benchmark::kMicrosecond);

engine::Sequence WaitNextFrame() {
    for (;;) co_await engine::NextFrame{};
}

engine::Sequence WaitLong() { co_await engine::WaitSeconds{1e9f}; }

// Start 10,000 sequences (each runs its first step to a wait) and stop them all by handle.
void BM_SequenceStartStop10000(benchmark::State& state) {
    QuietLog quiet;
    Engine e;
    constexpr int COUNT = 10000;
    std::vector<Component*> owners;
    for (int i = 0; i < 10; ++i) owners.push_back(GameObject::Create("owner")->AddComponent<Spinner>());
    std::vector<engine::SequenceHandle> handles(COUNT);
    PerItem perSequence(state, COUNT);
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) handles[i] = engine::StartSequence(*owners[i % owners.size()], WaitNextFrame());
        for (int i = 0; i < COUNT; ++i) engine::StopSequence(handles[i]);
        e.Step(FRAME);  // drops the stopped entries from the frame queue, as a real frame would
    }
}
BENCHMARK(BM_SequenceStartStop10000)->Unit(benchmark::kMicrosecond);

// A frame in which 10,000 sequences wait (on game time) or resume (every frame).
void BM_FrameWith10000Sequences(benchmark::State& state) {
    QuietLog quiet;
    Engine e;
    constexpr int COUNT = 10000;
    const bool resuming = state.range(0) != 0;
    Component* owner = GameObject::Create("owner")->AddComponent<Spinner>();
    for (int i = 0; i < COUNT; ++i) engine::StartSequence(*owner, resuming ? WaitNextFrame() : WaitLong());
    e.RunFrames(2);
    {
        PerItem perSequence(state, COUNT);
        for (auto _ : state) e.Step(FRAME);
    }
    state.SetLabel(resuming ? "resuming every frame" : "waiting");
}
BENCHMARK(BM_FrameWith10000Sequences)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
