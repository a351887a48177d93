#pragma once
// Plays an audio clip from this object. 2D at spatialBlend 0 (no attenuation or panning), 3D at 1
// (heard from its position relative to the listener, attenuated between minDistance and
// maxDistance), blended in between. Routed through an output mixer group. Playing needs the
// source enabled and its object active; disabling it stops it, enabling it plays it again when
// playOnAwake is set. Playback runs in real time, independent of Time::timeScale.
#include <functional>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"

namespace engine {

class AudioSource final : public Component {
    SKYSTILT_OBJECT(AudioSource)
public:
    enum class RolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };

    Ref<AudioClip> clip;
    Ref<AudioMixerGroup> outputAudioMixerGroup;
    bool mute = false;
    bool playOnAwake = true;
    bool loop = false;
    bool ignoreListenerPause = false;
    int priority = 128;
    float volume = 1.0f;
    /// Playback rate; 2 plays twice as fast (and an octave higher), 0 holds the sound.
    float pitch = 1.0f;
    /// -1 left .. 1 right, for 2D mono sounds.
    float stereoPan = 0.0f;
    float spatialBlend = 0.0f;
    /// Not simulated; kept for authored data.
    float dopplerLevel = 1.0f;
    /// Degrees; 360 removes panning.
    float spread = 0.0f;
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    /// Custom roll-off: gain by distance / maxDistance.
    Curve customRolloffCurve;

    /// Called when the clip started by Play ends by itself (not on Stop).
    std::function<void(AudioSource&)> onFinished;

    /// Starts `clip` from the start (or from the time set while stopped); restarts it when playing.
    void Play();
    /// Plays `oneShotClip` once over whatever is playing, scaled by volumeScale; loop does not apply.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale);
    void PlayOneShot(AudioClip* oneShotClip) { PlayOneShot(oneShotClip, 1.0f); }
    /// Stops the clip and every one-shot; time returns to 0.
    void Stop();
    void Pause();
    void UnPause();
    /// The clip or a one-shot is playing (false while paused).
    bool IsPlaying() const;
    bool IsPaused() const { return playing && paused; }
    /// Seconds into the clip.
    float GetTime() const;
    void SetTime(float seconds);

    /// Linear gain sent to the output last frame (volume, mixer, distance, listener), for tests and tools.
    float LastGain() const { return lastGain; }
    AudioBackend::VoiceId Voice() const { return voice; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(Reflector<AudioSource>& r);

private:
    friend class AudioModule;
    struct OneShot {
        AudioBackend::VoiceId voice = 0;
        float volumeScale = 1.0f;
        bool mono = false;
    };
    void StopVoices();

    AudioBackend::VoiceId voice = 0;
    bool voiceMono = false;
    bool playing = false;
    bool paused = false;
    bool backendPaused = false;
    float pendingTime = 0.0f;
    float lastGain = 0.0f;
    std::vector<OneShot> oneShots;
};

}  // namespace engine
