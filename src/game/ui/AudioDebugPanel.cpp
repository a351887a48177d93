/*
 * Builds a column of volume controls for mixer groups and shows or hides them in a panel that
 * stops game time while open. Awake takes the mixer from the master group, which GenerateSliders
 * needs; sliders are made in Start or, if that was not possible, when the panel opens. Levels set
 * through the sliders land in the static mixerGroupStates, from which a new panel restores them.
 */
#include "game/ui/AudioDebugPanel.h"

#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AudioMixerDebugSlider.h"
#include "game/ui/DebugPanel.h"

// A null mixer gives a key that starts with "/", so the group name alone then tells entries apart.
std::string AudioDebugPanel::StateKey(const engine::AudioMixer* mixer, const std::string& groupName) {
    return (mixer ? mixer->GetName() : std::string()) + "/" + groupName;
}

void AudioDebugPanel::Awake() {
    if (engine::GameObject* content = panel.Get()) content->SetActive(false);
    panelEnabled = false;
    if (engine::AudioMixerGroup* master = masterMixerGroup.Get()) mixer = master->GetMixer();
}

void AudioDebugPanel::Start() {
    if (DebugPanel::Available()) GenerateSliders();
}

// Runs to the end once. When the mixer, prefab or holder is missing it returns before
// slidersGenerated is set, so a later call can try again.
void AudioDebugPanel::GenerateSliders() {
    engine::AudioMixer* m = mixer.Get();
    if (slidersGenerated || m == nullptr) return;
    const AudioMixerDebugSlider* prefab = sliderPrefab.Get();
    engine::Transform* holder = sliderHolder.Get();
    if (prefab == nullptr || holder == nullptr) return;

    std::map<const engine::AudioMixerGroup*, int> counts;
    if (const engine::AudioMixerGroup* master = masterMixerGroup.Get())
        for (engine::AudioMixerGroup* group : m->FindMatchingGroups(master->GetName())) counts[group] = 0;
    std::vector<const engine::AudioMixerGroup*> sliderGroups;
    for (const engine::Ref<engine::AudioMixerGroup>& ref : mixerGroups) {
        engine::AudioMixerGroup* group = ref.Get();
        if (group == nullptr) continue;
        const std::string name = group->GetName();
        // A group named "Music" gets a slider only if the mixer has the parameter "MusicVol".
        if (!m->HasParameter(name + "Vol")) continue;
        AudioMixerDebugSlider* slider = engine::Instantiate(prefab, &holder->GetGameObject());
        if (slider == nullptr) continue;
        slider->GetGameObject().SetActive(true);
        // Sliders are stacked downwards by the number already made, so skipped groups leave no
        // gap. With a spacing of 150 the third one sits at -300.
        if (auto* rect = slider->GetGameObject().GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {0.0f, -sliderSpacing * static_cast<float>(debugSliders.size())};
        // These fields must be set before UpdateSlider and ToggleMute, which use the mixer and the
        // group name to store the state.
        slider->mixer = m;
        slider->mixerGroup = group;
        slider->mixerGroupName = name;
        if (engine::Text* title = slider->titleText.Get()) title->SetText(name);
        // Only levels the developer set are written back; the others show what the game's own switches and
        // sliders put on the mixer.
        auto state = mixerGroupStates.find(StateKey(m, name));
        if (state != mixerGroupStates.end()) {
            // This must be a copy, not a reference: UpdateSlider unmutes and writes that back to
            // the same map entry, so the saved mute would be lost before ToggleMute applies it.
            // For the same reason the volume comes first and the mute second.
            const auto [volume, muted] = state->second;
            slider->UpdateSlider(volume);
            slider->ToggleMute(muted);
        } else {
            float current = 0.0f;
            m->GetFloat(name + "Vol", current);
            slider->ShowValue(current);
        }
        // debugSliders and sliderGroups grow together, so one index fits both in the colour pass
        // below.
        debugSliders.emplace_back(slider);
        sliderGroups.push_back(group);
        // Each slider adds one to every group its name matches. If "Master" matches Master and
        // Music, and "Music" matches only Music, the counts are 1 and 2, which pick mixerColors[0]
        // and mixerColors[1].
        for (engine::AudioMixerGroup* matched : m->FindMatchingGroups(name)) counts[matched] += 1;
    }
    // Colours need a second pass because a later slider can still raise the count of an earlier
    // group.
    for (std::size_t i = 0; i < debugSliders.size(); ++i) {
        AudioMixerDebugSlider* slider = debugSliders[i].Get();
        engine::Image* image = slider ? slider->color.Get() : nullptr;
        if (image == nullptr) continue;
        const int count = counts[sliderGroups[i]];
        image->color = count >= 1 && count <= static_cast<int>(mixerColors.size())
                           ? mixerColors[static_cast<std::size_t>(count - 1)]
                           : engine::Color::White();
    }
    slidersGenerated = true;
}

void AudioDebugPanel::TogglePanel() { TogglePanel(!panelEnabled); }

void AudioDebugPanel::TogglePanel(bool enabled) {
    engine::GameObject* content = panel.Get();
    if (!DebugPanel::Available()) {
        // Where the debug panel is not available, a request to open only makes sure that the
        // content is hidden; the time scale is left alone.
        if (GetGameObject().ActiveInHierarchy()) {
            if (content != nullptr) content->SetActive(false);
            panelEnabled = false;
        }
        return;
    }
    // Opening twice would otherwise save the time scale of 0 as prevTimeScale, and closing would
    // leave the game stopped.
    if (enabled == panelEnabled) return;
    panelEnabled = enabled;
    if (content != nullptr) content->SetActive(enabled);
    if (enabled) {
        GenerateSliders();
        prevTimeScale = engine::Time::timeScale;
        engine::Time::timeScale = 0.0f;
    } else {
        engine::Time::timeScale = prevTimeScale;
    }
}

void AudioDebugPanel::Reflect(engine::Reflector<AudioDebugPanel>& r) {
    r.Base<engine::Component>();
    r.Field("panel", &AudioDebugPanel::panel);
    r.Field("sliderPrefab", &AudioDebugPanel::sliderPrefab);
    r.Field("sliderHolder", &AudioDebugPanel::sliderHolder);
    r.Field("mixerColors", &AudioDebugPanel::mixerColors);
    r.Field("masterMixerGroup", &AudioDebugPanel::masterMixerGroup);
    r.Field("mixerGroups", &AudioDebugPanel::mixerGroups);
    r.Field("sliderSpacing", &AudioDebugPanel::sliderSpacing);
    // The cast picks the overload without parameters, since the name alone is ambiguous.
    r.Method("TogglePanel", static_cast<void (AudioDebugPanel::*)()>(&AudioDebugPanel::TogglePanel));
}

SKYSTILT_REGISTER_TYPE(AudioDebugPanel)

namespace {
// Clears only the remembered levels, the one static value this class keeps.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "AudioDebugPanel",
                                                      [] { AudioDebugPanel::mixerGroupStates.clear(); });
}  // namespace
