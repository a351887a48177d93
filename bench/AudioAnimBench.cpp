// Audio, animation and particles: the main-thread cost of one frame.
// - Audio: 64 playing sources (2D and 3D, moving, routed through mixer groups) on the null backend and
//   on the OpenAL loopback device with rendering off (what the main thread pays with a real device,
//   whose mixing runs on its own thread). Goal: at most 0.2 ms per frame.
// - Particles: 20 systems of 200 live particles, simulated and batched into billboards. Goal: 0.5 ms.
// - Animators: 50 runner-like animators (three tracks, a footstep event). Goal: 0.2 ms.
// Each iteration is one frame; run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and read the median.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleBatch.h"
#include "engine/anim/ParticleRenderHook.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {

using namespace engine;

constexpr float FRAME = 1.0f / 60.0f;

std::unique_ptr<AudioClip> Tone(float hz, float seconds) {
    const int rate = 44100;
    const int frames = static_cast<int>(seconds * rate);
    auto clip = AudioClip::Create("tone", frames, 1, rate);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) data[i] = 0.3f * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
    clip->SetData(data.data(), data.size());
    return clip;
}

void AudioSources(benchmark::State& state, AudioModule::Output output) {
    Log::SetStderrEnabled(false);
    {
        Engine engine;
        AudioModule audio(AudioModule::Settings{output, {}, 48000});
        engine.AddModule(&audio);
        if (OpenAlBackend* al = audio.OpenAl()) al->SetRenderOnAdvance(false);
        if (output == AudioModule::Output::Loopback && !audio.OpenAl()) {
            state.SkipWithError("no OpenAL loopback device");
            engine.RemoveModule(&audio);
            return;
        }
        auto mixer = AudioMixer::FromJson(Json::parse(R"({
            "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"},
                       {"name": "Gameplay", "parent": "Master"}],
            "parameters": [{"name": "MenuFilter", "group": "Music", "property": "lowpass"}],
            "snapshots": [{"name": "A"}, {"name": "B", "values": [{"group": "Gameplay", "value": -10}]}]})"));
        auto clip = Tone(440.0f, 2.0f);
        GameObject::Create("Listener")->AddComponent<AudioListener>();
        std::vector<AudioSource*> sources;
        for (int i = 0; i < 64; ++i) {
            auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
            s->clip = clip.get();
            s->loop = true;
            s->spatialBlend = (i % 2) ? 1.0f : 0.0f;
            s->outputAudioMixerGroup = mixer->FindGroup(i % 3 ? "Gameplay" : "Music");
            s->GetTransform().SetPosition({static_cast<float>(i % 8), 0, static_cast<float>(i / 8)});
            s->Play();
            sources.push_back(s);
        }
        mixer->FindSnapshot("B")->TransitionTo(1000.0f);  // a transition runs throughout
        float t = 0.0f;
        for (auto _ : state) {
            t += FRAME;
            for (std::size_t i = 0; i < sources.size(); i += 2)
                sources[i + 1]->GetTransform().SetPosition({std::sin(t + i), 0.0f, std::cos(t + i) * 5.0f});
            mixer->SetFloat("MenuFilter", 1000.0f + 500.0f * std::sin(t));
            audio.Update(FRAME, FRAME);
        }
        state.counters["playing"] = audio.PlayingSources();
        engine.RemoveModule(&audio);
    }
    Log::SetStderrEnabled(true);
}

void BM_Audio64Sources_Null(benchmark::State& state) { AudioSources(state, AudioModule::Output::Null); }
void BM_Audio64Sources_OpenAlCalls(benchmark::State& state) { AudioSources(state, AudioModule::Output::Loopback); }
BENCHMARK(BM_Audio64Sources_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Audio64Sources_OpenAlCalls)->Unit(benchmark::kMicrosecond);

class NullHook : public ParticleRenderHook {
public:
    void DrawParticles(const ParticleBatch& batch) override { quads = batch.QuadCount(); }
    int quads = 0;
};

void BM_Particles20x200(benchmark::State& state) {
    Engine engine;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        auto* go = GameObject::Create("Effect", nullptr, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->useAutoRandomSeed = false;
        ps->randomSeed = static_cast<uint32_t>(i + 1);
        ps->main.maxParticles = 200;
        ps->main.startLifetime = 2.0f;
        ps->main.gravityModifier = 0.5f;
        ps->main.simulationSpace =
            i % 2 ? ParticleSystem::SimulationSpace::World : ParticleSystem::SimulationSpace::Local;
        ps->emission.rateOverTime = 150.0f;  // more than 200 / 2 s, so the cap holds it at 200
        ps->colorOverLifetime.enabled = true;
        ps->colorOverLifetime.color = Gradient(Color::White(), Color(1, 0.5f, 0, 0));
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.size.mode = ParticleSystem::MinMaxCurve::Mode::Curve;
        ps->sizeOverLifetime.size.curve = Curve({{0, 0.5f, 1, 1}, {1, 1.5f, 1, 1}});
        go->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        go->SetActive(true);
        systems.push_back(ps);
    }
    for (int f = 0; f < 240; ++f)
        for (ParticleSystem* ps : systems) ps->Advance(FRAME);
    NullHook hook;
    ParticleBatch batch;
    for (auto _ : state) {
        for (ParticleSystem* ps : systems) ps->Advance(FRAME);
        ParticleSystem::RenderAll(hook, batch, {0, 5, -20}, Quaternion::Euler(10, 0, 0));
        benchmark::DoNotOptimize(hook.quads);
    }
    int live = 0;
    for (ParticleSystem* ps : systems) live += ps->ParticleCount();
    state.counters["particles"] = live;
    state.counters["quads"] = hook.quads;
}
BENCHMARK(BM_Particles20x200)->Unit(benchmark::kMicrosecond);

void BM_Animators50(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    {
        Engine engine;
        auto controller = AnimatorController::FromJson(Json::parse(R"({
            "parameters": [{"name": "Grounded", "type": "Bool", "defaultBool": true},
                           {"name": "JumpAmount", "type": "Float"}, {"name": "Land", "type": "Trigger"}],
            "clips": [{"name": "Run", "loop": true, "length": 0.6,
                       "tracks": [{"path": "Body", "property": "localPosition.y", "linear": true,
                                   "curve": {"keys": [[0, 0], [0.15, 0.1], [0.3, 0], [0.45, 0.1], [0.6, 0]]}},
                                  {"path": "Body", "property": "localEulerAngles.z",
                                   "curve": {"keys": [[0, -5], [0.3, 5], [0.6, -5]]}},
                                  {"path": "Body/Head", "property": "localScale.y",
                                   "curve": {"keys": [[0, 1], [0.3, 1.05], [0.6, 1]]}}],
                       "events": [{"time": 0.15, "functionName": "Footstep"},
                                  {"time": 0.45, "functionName": "Footstep"}]},
                      {"name": "Air", "tracks": [{"path": "Body", "property": "localEulerAngles.x",
                                                  "curve": {"keys": [[0, 0], [1, 30]]}}]}],
            "layers": [{"states": [
                {"name": "Run", "motion": "Run", "transitions": [
                    {"destination": "Air", "duration": 0.15,
                     "conditions": [{"mode": "IfNot", "parameter": "Grounded"}]}]},
                {"name": "Air", "motion": "Air", "transitions": [
                    {"destination": "Run", "duration": 0.1,
                     "conditions": [{"mode": "If", "parameter": "Grounded"}]}]}]}]})"));
        std::vector<Animator*> animators;
        for (int i = 0; i < 50; ++i) {
            auto* root = GameObject::Create("Runner");
            auto* body = GameObject::Create("Body", root);
            GameObject::Create("Head", body);
            auto* a = root->AddComponent<Animator>();
            a->SetController(controller.get());
            animators.push_back(a);
        }
        int frame = 0;
        for (auto _ : state) {
            ++frame;
            for (std::size_t i = 0; i < animators.size(); ++i) {
                Animator* a = animators[i];
                a->SetFloat(Animator::StringToHash("JumpAmount"), 0.5f);
                if ((frame + static_cast<int>(i)) % 90 == 0) a->SetBool("Grounded", !a->GetBool("Grounded"));
                a->Advance(FRAME);
            }
        }
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_Animators50)->Unit(benchmark::kMicrosecond);

}  // namespace
