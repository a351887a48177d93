#pragma once
// What a sound output does for the audio module: plays clips on voices with a gain, a pitch, a
// listener-relative position and a low-pass amount, and reports where each voice is. Distance
// attenuation, spatial blend and mixer gains are worked out by the module, so every backend
// sounds and times alike. Main thread only.
#include <cstdint>

#include "engine/core/Vector3.h"

namespace engine {

class AudioClip;

class AudioBackend {
public:
    using VoiceId = uint32_t;  // 0 is no voice

    enum class VoiceState : int { Stopped = 0, Playing = 1, Paused = 2 };

    struct VoiceParams {
        float gain = 1.0f;
        /// Playback rate; 0 holds the voice where it is.
        float pitch = 1.0f;
        bool loop = false;
        /// Listener-space direction and distance (x right, y up, z forward); ignored when not spatial.
        Vector3 position;
        bool spatial = false;
        /// Gain at high frequencies, 1 = no filtering.
        float lowPassGainHF = 1.0f;
        bool operator==(const VoiceParams&) const = default;
    };

    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    /// True when low-pass filtering is real (EFX); otherwise the module folds it into the gain.
    virtual bool HasLowPassFilter() const = 0;

    /// Starts `clip` on a new voice at `offsetSeconds`; `mono` plays the downmix. 0 when no voice is free.
    virtual VoiceId Play(const AudioClip& clip, bool mono, double offsetSeconds, const VoiceParams& params) = 0;
    /// Stops and frees the voice; unknown ids are ignored.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    /// Stopped for finished, freed or unknown voices.
    virtual VoiceState State(VoiceId voice) const = 0;
    /// Seconds into the clip.
    virtual double Offset(VoiceId voice) const = 0;
    virtual void Seek(VoiceId voice, double seconds) = 0;

    /// Brackets a batch of Update calls, so a device applies them together.
    virtual void BeginUpdates() {}
    virtual void EndUpdates() {}
    /// Moves playback on by `realSeconds` where the backend keeps its own clock (null, loopback).
    virtual void Advance(double realSeconds) = 0;
    /// Frees what the backend holds for the clip and stops voices playing it.
    virtual void ReleaseClip(const AudioClip& clip) = 0;
    /// True once the output device has gone away; the module then moves to the null backend.
    virtual bool IsLost() const { return false; }
    virtual int ActiveVoices() const = 0;
};

}  // namespace engine
