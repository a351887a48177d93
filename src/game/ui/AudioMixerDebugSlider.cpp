/*
 * Sets one mixer group's volume from a slider and mutes it without losing the level. UpdateSlider
 * and ToggleMute both write to the mixer and then call Remember, which saves the level and mute
 * flag in AudioDebugPanel's shared map.
 */
#include "game/ui/AudioMixerDebugSlider.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AudioDebugPanel.h"

void AudioMixerDebugSlider::UpdateSlider(float newValue) {
    // NaN would pass through a clamp by comparison and reach the mixer and the saved state.
    if (!std::isfinite(newValue)) return;
    newValue = engine::Mathf::Clamp(newValue, MIN_VOLUME, MAX_VOLUME);
    // Unmuting comes first because it writes the old level to the mixer; the new value then
    // replaces it.
    ToggleMute(false);
    value = newValue;
    if (engine::AudioMixer* m = mixer.Get()) m->SetFloat(Parameter(), newValue);
    // One decimal, ties to even (the default rounding mode of nearbyint).
    const float shown = std::nearbyint(newValue * 10.0f) / 10.0f;
    if (engine::Text* text = volumeText.Get()) text->SetText(fmt::format("{0} dB", shown));
    if (engine::Image* fill = bar.Get()) fill->fillAmount = (newValue - MIN_VOLUME) / (MAX_VOLUME - MIN_VOLUME);
    prevValue = newValue;
    Remember();
}

void AudioMixerDebugSlider::ToggleMute() { ToggleMute(!muted); }

void AudioMixerDebugSlider::ToggleMute(bool enable) {
    engine::AudioMixer* m = mixer.Get();
    // The level is read back only while unmuted. A muted mixer holds MIN_VOLUME, and reading that
    // would overwrite the level to return to.
    if (!muted) {
        float current = value;
        if (m != nullptr && m->GetFloat(Parameter(), current)) prevValue = current;
    }
    muted = enable;
    if (m != nullptr) m->SetFloat(Parameter(), muted ? MIN_VOLUME : prevValue);
    if (engine::CanvasGroup* group = barCanvasGroup.Get()) group->alpha = muted ? 0.3f : 1.0f;
    Remember();
}

void AudioMixerDebugSlider::Remember() const {
    // Saves prevValue rather than the muted MIN_VOLUME, so a group restored as muted can still
    // return to its old level.
    AudioDebugPanel::mixerGroupStates[AudioDebugPanel::StateKey(mixer.Get(), mixerGroupName)] = {prevValue, muted};
}

void AudioMixerDebugSlider::Reflect(engine::Reflector<AudioMixerDebugSlider>& r) {
    r.Base<engine::Component>();
    r.Field("titleText", &AudioMixerDebugSlider::titleText);
    r.Field("volumeText", &AudioMixerDebugSlider::volumeText);
    r.Field("color", &AudioMixerDebugSlider::color);
    r.Field("bar", &AudioMixerDebugSlider::bar);
    r.Field("barCanvasGroup", &AudioMixerDebugSlider::barCanvasGroup);
    r.Field("stepSize", &AudioMixerDebugSlider::stepSize);
    r.Method("ToggleMute", static_cast<void (AudioMixerDebugSlider::*)()>(&AudioMixerDebugSlider::ToggleMute));
    r.Method("StepDown", &AudioMixerDebugSlider::StepDown);
    r.Method("StepUp", &AudioMixerDebugSlider::StepUp);
}

SKYSTILT_REGISTER_TYPE(AudioMixerDebugSlider)
