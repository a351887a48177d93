#pragma once
// Shared helpers of the audio tests: sine clips and a headless engine with a chosen output.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::test {

inline std::unique_ptr<AudioClip> ToneClip(float frequencyHz, float seconds, int channels = 1, int rate = 48000,
                                           float amplitude = 0.5f) {
    const int frames = static_cast<int>(std::lround(seconds * rate));
    auto clip = AudioClip::Create("tone" + std::to_string(static_cast<int>(frequencyHz)), frames, channels, rate);
    std::vector<float> data(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        float v = amplitude * std::sin(2.0f * 3.14159265f * frequencyHz * static_cast<float>(i) / rate);
        for (int c = 0; c < channels; ++c) data[static_cast<std::size_t>(i) * channels + c] = v;
    }
    clip->SetData(data.data(), data.size());
    return clip;
}

/// A fresh headless engine with an audio module on the given output, added to the engine.
class AudioWorld {
public:
    explicit AudioWorld(AudioModule::Output output = AudioModule::Output::Null, std::filesystem::path waveFile = {})
        : audio(AudioModule::Settings{output, std::move(waveFile), 48000}) {
        engine.AddModule(&audio);
    }
    ~AudioWorld() { engine.RemoveModule(&audio); }

    Engine engine;
    AudioModule audio;
};

}  // namespace engine::test
