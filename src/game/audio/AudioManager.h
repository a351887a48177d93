#pragma once
// Owns the master mixer: maps a 0..1 volume onto its "Volume" parameter in decibels (-80 silent, 0
// full) and keeps the global mute flag.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

class AudioManager : public engine::Component {
    SKYSTILT_OBJECT(AudioManager)
public:
    static constexpr float MIN_VOLUME_BOUND = -80.0f;
    static constexpr float MAX_VOLUME_BOUND = 0.0f;
    static constexpr const char* VOLUME_PARAMETER_NAME = "Volume";
    static constexpr const char* MUSIC_VOLUME_PARAMETER = "MusicVol";
    static constexpr const char* GAMEPLAY_VOLUME_PARAMETER = "GameplayVol";
    static constexpr const char* UI_VOLUME_PARAMETER = "UIVol";

    static inline engine::Ref<AudioManager> instance;

    engine::Ref<engine::AudioMixer> masterAudioMixer;
    /// Default output of pooled sounds.
    engine::Ref<engine::AudioMixerGroup> masterAudioMixerGroup;

    static bool Mute() { return mute; }
    /// Stores the flag and sets the volume to 0 (muted) or 1.
    static void SetMute(bool value);
    /// Writes the master "Volume" parameter: -80 dB at 0, 0 dB at 1, linear between, `volume` clamped.
    static void SetVolume(float volume);
    /// The decibels SetVolume writes for `volume`.
    static float VolumeToDecibels(float volume);
    /// The music and sound volumes of the settings record, through the sound manager, which writes them onto
    /// "MusicVol", "GameplayVol" and "UIVol" under the on/off switches.
    static void ApplySettingsVolumes();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<AudioManager>& r);

private:
    static inline bool mute = false;
};
