/*
 * Ties a slider to one of two saved volumes, chosen by `setting`. SavedVolume returns a reference,
 * so the same accessor serves reading and writing.
 */
#include "game/ui/VolumeSlider.h"

#include "engine/core/Mathf.h"
#include "game/audio/AudioManager.h"
#include "game/flow/Save.h"

float& VolumeSlider::SavedVolume() const {
    return setting == Setting::Sound ? Save::settingsData.soundVolume : Save::settingsData.musicVolume;
}

void VolumeSlider::Awake() {
    // Set before the base Awake so that it already runs with the saved volume.
    value = engine::Mathf::Clamp01(SavedVolume());
    Slider::Awake();
}

void VolumeSlider::OnEnable() {
    value = engine::Mathf::Clamp01(SavedVolume());
    Refresh();
}

void VolumeSlider::OnValueUpdate() {
    SavedVolume() = value;
    AudioManager::ApplySettingsVolumes();
}

void VolumeSlider::Release() {
    // Read first, because the base Release clears `grabbed` and the settings would then never be
    // saved.
    const bool wasGrabbed = grabbed;
    Slider::Release();
    if (wasGrabbed) Save::settingsData.Save();
}

void VolumeSlider::Reflect(engine::Reflector<VolumeSlider>& r) {
    r.Base<Kelvaro::UI::Slider>();
    r.Field("setting", &VolumeSlider::setting);
}

SKYSTILT_REGISTER_TYPE(VolumeSlider)
