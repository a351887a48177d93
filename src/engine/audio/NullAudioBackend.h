#pragma once
// Silent backend for headless runs and machines without a sound device. It keeps each voice's
// playback clock (advanced by real time times pitch), so playing state, time and end-of-clip
// callbacks behave as with a device.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    bool HasLowPassFilter() const override { return true; }
    VoiceId Play(const AudioClip& clip, bool mono, double offsetSeconds, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    VoiceState State(VoiceId voice) const override;
    double Offset(VoiceId voice) const override;
    void Seek(VoiceId voice, double seconds) override;
    void Advance(double realSeconds) override;
    void ReleaseClip(const AudioClip& clip) override;
    int ActiveVoices() const override;

    /// The parameters last given to a live voice (nullptr for none), for tests.
    const VoiceParams* Params(VoiceId voice) const;

    static constexpr int MAX_VOICES = 256;

private:
    struct Voice {
        uint32_t generation = 0;
        bool used = false;
        VoiceState state = VoiceState::Stopped;
        uint32_t clipIndex = 0, clipGeneration = 0;
        double length = 0.0;
        double offset = 0.0;
        VoiceParams params;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::vector<Voice> voices;
};

}  // namespace engine
