// The audio frame while music plays: the menu and a gameplay track streaming from their Ogg Vorbis files plus
// 32 short pooled-style sounds (3D, through mixer groups, a snapshot move running), on the OpenAL loopback
// device. OpenAL's own mixing is done outside the timed part (a real device mixes on its own thread), so
// the figure is the main thread's cost: parameters, stream refills and decoding. Goal: at most 0.3 ms.
// Also the start-up cost of a music clip: probing a streamed track against decoding it whole.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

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

std::shared_ptr<const std::vector<uint8_t>> ReadTrack(const char* name) {
    std::ifstream file(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content" / "sounds" / name, std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(file),
                                                        std::istreambuf_iterator<char>());
}

std::unique_ptr<AudioClip> Blip(float hz) {
    const int rate = 44100;
    const int frames = rate / 4;
    auto clip = AudioClip::Create("blip", frames, 1, rate);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[i] = 0.3f * std::exp(-8.0f * i / rate) * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
    clip->SetData(data.data(), data.size());
    return clip;
}

void BM_AudioFrame_TwoMusicStreamsAnd32Sounds(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    AudioModule audio(AudioModule::Settings{AudioModule::Output::Loopback, {}, 48000});
    engine.AddModule(&audio);
    OpenAlBackend* al = audio.OpenAl();
    if (!al) {
        state.SkipWithError("no OpenAL loopback device");
        engine.RemoveModule(&audio);
        return;
    }
    al->SetRenderOnAdvance(false);
    {
        auto mixer = AudioMixer::FromJson(Json::parse(R"({
            "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"},
                       {"name": "MenuMusic", "parent": "Music"}, {"name": "GameplayMusic", "parent": "Music"},
                       {"name": "Gameplay", "parent": "Master"}],
            "parameters": [{"name": "MenuFilter", "group": "GameplayMusic", "property": "lowpass"}],
            "snapshots": [{"name": "A"}, {"name": "B", "values": [{"group": "MenuMusic", "value": -20}]}]})"));
        auto menuTrack = AudioClip::Streamed(ReadTrack("music_menu.ogg"), "music_menu");
        auto gameplayTrack = AudioClip::Streamed(ReadTrack("music_gameplay_01.ogg"), "music_gameplay_01");
        if (!menuTrack || !gameplayTrack) {
            state.SkipWithError("music files missing");
            engine.RemoveModule(&audio);
            return;
        }
        auto blip = Blip(880.0f);
        GameObject::Create("Listener")->AddComponent<AudioListener>();
        for (auto [clip, group] : {std::pair{menuTrack.get(), "MenuMusic"}, {gameplayTrack.get(), "GameplayMusic"}}) {
            auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
            s->clip = clip;
            s->loop = true;
            s->outputAudioMixerGroup = mixer->FindGroup(group);
            s->Play();
        }
        std::vector<AudioSource*> sounds;
        for (int i = 0; i < 32; ++i) {
            auto* s = GameObject::Create("Pooled")->AddComponent<AudioSource>();
            s->clip = blip.get();
            s->spatialBlend = 1.0f;
            s->outputAudioMixerGroup = mixer->FindGroup("Gameplay");
            s->GetTransform().SetPosition({static_cast<float>(i % 8), 0, static_cast<float>(i / 8)});
            s->Play();
            sounds.push_back(s);
        }
        mixer->FindSnapshot("B")->TransitionTo(1000.0f);
        const auto frames = static_cast<std::size_t>(48000.0f * FRAME);
        float cutoff = 15000.0f;
        for (auto _ : state) {
            state.PauseTiming();
            al->Render(frames);  // OpenAL consumes the queued music as a device would
            state.ResumeTiming();
            cutoff = cutoff > 600.0f ? cutoff * 0.995f : 15000.0f;
            mixer->SetFloat("MenuFilter", cutoff);
            for (AudioSource* s : sounds)
                if (!s->IsPlaying()) s->Play();
            audio.Update(FRAME, FRAME);
        }
    }
    engine.RemoveModule(&audio);
}
BENCHMARK(BM_AudioFrame_TwoMusicStreamsAnd32Sounds)->Unit(benchmark::kMicrosecond);

// What loading one music track costs at start-up: streamed (headers and length) and decoded whole.
void BM_MusicLoad_Streamed(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    auto bytes = ReadTrack("music_menu.ogg");
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Streamed(bytes, "music_menu"));
}
BENCHMARK(BM_MusicLoad_Streamed)->Unit(benchmark::kMillisecond);

void BM_MusicLoad_DecodedWhole(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    auto bytes = ReadTrack("music_menu.ogg");
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::LoadMemory(bytes->data(), bytes->size(), "music_menu"));
}
BENCHMARK(BM_MusicLoad_DecodedWhole)->Unit(benchmark::kMillisecond);

}  // namespace
