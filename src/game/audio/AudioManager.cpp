#include "game/audio/AudioManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "game/flow/Save.h"

#include <algorithm>
#include <cmath>

void AudioManager::Awake() { instance = this; }

void AudioManager::Start() {
    SetVolume(mute ? 0.0f : 1.0f);
    ApplySettingsVolumes();
}

void AudioManager::ApplySettingsVolumes() {
    if (!instance) return;
    SetParameterVolume(MUSIC_VOLUME_PARAMETER, Save::settingsData.musicVolume);
    SetParameterVolume(GAMEPLAY_VOLUME_PARAMETER, Save::settingsData.soundVolume);
    SetParameterVolume(UI_VOLUME_PARAMETER, Save::settingsData.soundVolume);
}

void AudioManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void AudioManager::SetMute(bool value) {
    mute = value;
    SetVolume(mute ? 0.0f : 1.0f);
}

float AudioManager::VolumeToDecibels(float volume) {
    return engine::Mathf::Lerp(MIN_VOLUME_BOUND, MAX_VOLUME_BOUND, engine::Mathf::Clamp01(volume));
}

float AudioManager::SliderVolumeToDecibels(float volume) {
    const float v = engine::Mathf::Clamp01(volume);
    return v <= 0.0f ? MIN_VOLUME_BOUND : std::max(MIN_VOLUME_BOUND, 20.0f * std::log10(v));
}

bool AudioManager::SetParameterVolume(const char* parameter, float volume) {
    AudioManager* manager = instance.Get();
    engine::AudioMixer* mixer = manager ? manager->masterAudioMixer.Get() : nullptr;
    if (mixer == nullptr) return false;
    // Full volume is the group's authored level, so the sliders never lift a group above its mix.
    float authored = 0.0f;
    for (const auto& p : mixer->parameters)
        if (p.name == parameter && p.property == "volume")
            for (const auto& g : mixer->groups)
                if (g.name == p.group) authored = g.volume;
    const float db = std::max(MIN_VOLUME_BOUND, authored + SliderVolumeToDecibels(volume));
    if (mixer->SetFloat(parameter, db)) return true;
    engine::Log::Warning("The master mixer {0} has no exposed parameter \"{1}\"", mixer->GetName(), parameter);
    return false;
}

void AudioManager::SetVolume(float volume) {
    AudioManager* manager = instance.Get();
    if (!manager) return;
    engine::AudioMixer* mixer = manager->masterAudioMixer.Get();
    if (mixer && !mixer->SetFloat(VOLUME_PARAMETER_NAME, VolumeToDecibels(volume)))
        engine::Log::Warning("The master mixer {0} has no exposed parameter \"{1}\"", mixer->GetName(),
                             VOLUME_PARAMETER_NAME);
}

void AudioManager::Reflect(engine::Reflector<AudioManager>& r) {
    r.Base<engine::Component>();
    r.Field("masterAudioMixer", &AudioManager::masterAudioMixer);
    r.Field("masterAudioMixerGroup", &AudioManager::masterAudioMixerGroup);
}

SKYSTILT_REGISTER_TYPE(AudioManager)
