#pragma once
// One volume control of the audio debug panel: the group's name, its volume in dB, a mute switch and a bar.
// Until the UI toolkit's slider is used here, two steppers move the volume by `stepSize` dB.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class AudioMixerDebugSlider : public engine::Component {
    SKYSTILT_OBJECT(AudioMixerDebugSlider)
public:
    static constexpr float MIN_VOLUME = -80.0f;
    static constexpr float MAX_VOLUME = 20.0f;

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> volumeText;
    engine::Ref<engine::Image> color;
    /// The bar: its fill shows the volume between MIN_VOLUME and MAX_VOLUME.
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::CanvasGroup> barCanvasGroup;
    float stepSize = 2.0f;

    engine::Ref<engine::AudioMixer> mixer;
    engine::Ref<engine::AudioMixerGroup> mixerGroup;
    std::string mixerGroupName;
    bool muted = false;
    /// Volume before muting, dB.
    float prevValue = 0.0f;
    /// The volume the control shows, dB.
    float value = 0.0f;

    /// Unmutes and sets the group's volume parameter to `value` dB.
    void UpdateSlider(float newValue);
    void ToggleMute();
    void ToggleMute(bool enable);
    void StepDown() { UpdateSlider(value - stepSize); }
    void StepUp() { UpdateSlider(value + stepSize); }

    static void Reflect(engine::Reflector<AudioMixerDebugSlider>& r);

private:
    std::string Parameter() const { return mixerGroupName + "Vol"; }
    void Remember() const;
};
