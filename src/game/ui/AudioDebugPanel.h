#pragma once
// Developer panel with one volume control per audio mixer group that exposes a group name + "Vol" parameter.
// The volumes and mute switches set here are kept for the whole process, so they survive scene loads.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
class Transform;
}  // namespace engine
class AudioMixerDebugSlider;

class AudioDebugPanel : public engine::Component {
    SKYSTILT_OBJECT(AudioDebugPanel)
public:
    /// Volume in dB and muted, by StateKey of the mixer and group.
    static inline std::map<std::string, std::pair<float, bool>> mixerGroupStates;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<AudioMixerDebugSlider> sliderPrefab;
    engine::Ref<engine::Transform> sliderHolder;
    std::vector<engine::Color> mixerColors;
    engine::Ref<engine::AudioMixerGroup> masterMixerGroup;
    std::vector<engine::Ref<engine::AudioMixerGroup>> mixerGroups;
    engine::Ref<engine::AudioMixer> mixer;
    std::vector<engine::Ref<AudioMixerDebugSlider>> debugSliders;
    bool panelEnabled = false;
    bool slidersGenerated = false;
    float prevTimeScale = 1.0f;
    /// Vertical distance between two generated controls, canvas units.
    float sliderSpacing = 150.0f;

    static std::string StateKey(const engine::AudioMixer* mixer, const std::string& groupName);

    void Awake() override;
    void Start() override;

    void GenerateSliders();
    void TogglePanel();
    void TogglePanel(bool enabled);
    bool IsShown() const { return panelEnabled; }

    static void Reflect(engine::Reflector<AudioDebugPanel>& r);
};
