/*
 * Drives the master mixer from the mute flag and passes the saved volumes to the sound manager.
 * The flag is static and can be set before a manager exists; SetVolume then does nothing, and
 * Start applies the flag later.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Save.h"

void AudioManager::Awake() { instance = this; }

void AudioManager::Start() {
    SetVolume(mute ? 0.0f : 1.0f);
    ApplySettingsVolumes();
}

void AudioManager::ApplySettingsVolumes() {
    SoundManager::SetSoundVolume(Save::settingsData.soundVolume);
    SoundManager::SetMusicVolume(Save::settingsData.musicVolume);
}

void AudioManager::OnDestroy() {
    // Clears the reference only if it is still this manager, so a newer one that has replaced it
    // stays registered.
    if (instance.Get() == this) instance = nullptr;
}

void AudioManager::SetMute(bool value) {
    mute = value;
    SetVolume(mute ? 0.0f : 1.0f);
}

// Linear in decibels, not in loudness: 0.5 gives -40 dB, and 2 is clamped to 0 dB.
float AudioManager::VolumeToDecibels(float volume) {
    return engine::Mathf::Lerp(MIN_VOLUME_BOUND, MAX_VOLUME_BOUND, engine::Mathf::Clamp01(volume));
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
