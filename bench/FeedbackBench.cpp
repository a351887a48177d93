// Pooled feedback: handing out and returning a pooled effect and a pooled one-shot sound once the pool is
// warm. Goal: well under 10 us each, and no heap allocation by the pool itself. allocs_per_op counts every
// allocation in the loop; what remains comes from GameObject::SetActive, which copies the component and
// child lists of the object it switches (each hand-out and return switches objects on and off).
// The delayed return is driven by calling the pool's frame step directly with the clocks moved on, so
// the figures hold only the pool's own work (no other engine phases).
// Run with --benchmark_filter=Feedback --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and read the median.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/assets/GameEffect.h"
#include "game/assets/ObjectPooling.h"
#include "game/audio/Audio.h"
#include "game/audio/GameSound.h"

namespace {

// Heap allocations of the whole process; read around the measured loops only.
std::atomic<uint64_t> allocations{0};
// Called through a volatile pointer so the compiler does not pair this allocation with each delete.
void* (*volatile rawAllocate)(std::size_t) = std::malloc;

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = rawAllocate(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The library's operator delete releases with free, so it pairs with this allocation as it is.

namespace {

using namespace engine;

/// Moves every clock on by `seconds` and counts a frame, as the engine would between two frames.
void Advance(double seconds) {
    Time::time += seconds;
    Time::realtimeSinceStartup += seconds;
    ++Time::frameCount;
}

GameEffect* MakeSparkleTemplate() {
    GameObject* root = GameObject::Create("Sparkle", nullptr, false);
    auto* effect = root->AddComponent<GameEffect>();
    effect->lifetime = 0.5f;
    GameObject* child = GameObject::Create("Sparks", root);
    auto* ps = child->AddComponent<ParticleSystem>();
    ps->main.looping = false;
    ps->main.maxParticles = 32;
    ps->emission.bursts.push_back({});
    effect->particleSystems.emplace_back(ps);
    return effect;
}

void BM_FeedbackPooledEffect(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    {
        Engine engine;
        GameObject* go = GameObject::Create("ObjectPooling");
        ObjectPooling* pooling = go->AddComponent<ObjectPooling>();
        engine.RunFrames(1);
        GameEffect* sparkle = MakeSparkleTemplate();
        // Warm: every pooled effect object gets its copy of the template.
        for (int i = 0; i < 2 * ObjectPooling::AMOUNT_OF_PRECREATED_OBJECTS; ++i)
            pooling->ReturnObject(pooling->GetEffectObject(sparkle, Vector3(0, 1, 2), Quaternion::Identity()));
        const uint64_t before = allocations.load();
        for (auto _ : state) {
            GameEffectPooledObject* e = pooling->GetEffectObject(sparkle, Vector3(0, 1, 2), Quaternion::Identity());
            benchmark::DoNotOptimize(e);
            e->gameEffect->Kill();  // what the end of its lifetime does
        }
        state.counters["allocs_per_op"] =
            static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_FeedbackPooledEffect)->Unit(benchmark::kMicrosecond);

void BM_FeedbackPooledSound(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    {
        Engine engine;
        AudioModule audio(AudioModule::Settings{AudioModule::Output::Null, {}, 48000});
        engine.AddModule(&audio);
        GameObject* go = GameObject::Create("ObjectPooling");
        ObjectPooling* pooling = go->AddComponent<ObjectPooling>();
        engine.RunFrames(1);
        auto clip = AudioClip::Create("blip", 4410, 1, 44100);
        auto playAndReturn = [&] {
            GameSound* sound = Audio::PlayClipAt(clip.get(), Vector3(1, 0, 3));
            benchmark::DoNotOptimize(sound);
            Advance(0.2);
            pooling->Update();  // the clip's time is up: the tail starts
            Advance(0.2);
            pooling->Update();  // the tail is over: back in the pool
        };
        for (int i = 0; i < 2 * ObjectPooling::AMOUNT_OF_PRECREATED_OBJECTS; ++i) playAndReturn();
        const uint64_t before = allocations.load();
        for (auto _ : state) playAndReturn();
        state.counters["allocs_per_op"] =
            static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
        state.counters["pending"] = pooling->PendingReturns();
        engine.RemoveModule(&audio);
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_FeedbackPooledSound)->Unit(benchmark::kMicrosecond);

}  // namespace
