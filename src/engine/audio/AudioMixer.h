#pragma once
// Audio mixer asset: a tree of groups, float parameters exposed by name that drive a group's
// volume (decibels, -80 silent, 0 full) or low-pass cutoff (hertz), and snapshots with timed
// transitions. Document form:
//
//     {"type": "AudioMixer",
//      "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "lowPass": 22000},
//                 {"name": "UI", "parent": "Master", "volume": -3}],
//      "parameters": [{"name": "Volume", "group": "Master"},
//                     {"name": "MenuFilter", "group": "Music", "property": "lowpass"}],
//      "snapshots": [{"name": "Default"},
//                    {"name": "Paused", "values": [{"group": "Music", "property": "volume", "value": -12}]}]}
//
// The first group is the root; a group without a parent hangs under it. A snapshot holds the
// group's authored value for everything it does not list. The mixer starts in `startSnapshot`
// (the first snapshot when empty). A parameter written with SetFloat stays under script control
// (snapshots leave it alone) until ClearFloat.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"

namespace engine {

class AudioMixer final : public DataAsset {
    SKYSTILT_OBJECT(AudioMixer)
public:
    enum class UpdateMode : int { Normal = 0, UnscaledTime = 1 };

    struct GroupDefinition {
        std::string name;
        std::string parent;
        float volume = 0.0f;
        float lowPass = 22000.0f;
        static void Reflect(Reflector<GroupDefinition>& r) {
            r.Field("name", &GroupDefinition::name);
            r.Field("parent", &GroupDefinition::parent);
            r.Field("volume", &GroupDefinition::volume);
            r.Field("lowPass", &GroupDefinition::lowPass);
        }
    };
    /// `property` is "volume" (decibels) or "lowpass" (cutoff in hertz).
    struct ParameterDefinition {
        std::string name;
        std::string group;
        std::string property = "volume";
        static void Reflect(Reflector<ParameterDefinition>& r) {
            r.Field("name", &ParameterDefinition::name);
            r.Field("group", &ParameterDefinition::group);
            r.Field("property", &ParameterDefinition::property);
        }
    };
    struct SnapshotValue {
        std::string group;
        std::string property = "volume";
        float value = 0.0f;
        static void Reflect(Reflector<SnapshotValue>& r) {
            r.Field("group", &SnapshotValue::group);
            r.Field("property", &SnapshotValue::property);
            r.Field("value", &SnapshotValue::value);
        }
    };
    struct SnapshotDefinition {
        std::string name;
        std::vector<SnapshotValue> values;
        static void Reflect(Reflector<SnapshotDefinition>& r) {
            r.Field("name", &SnapshotDefinition::name);
            r.Field("values", &SnapshotDefinition::values);
        }
    };

    static constexpr float MIN_VOLUME = -80.0f;
    static constexpr float MAX_VOLUME = 20.0f;
    /// Cutoffs at or above this leave the sound unfiltered.
    static constexpr float NO_FILTER_CUTOFF = 20000.0f;
    static constexpr float MAX_CUTOFF = 22000.0f;

    AudioMixer() = default;
    ~AudioMixer() override;

    /// Reads a mixer document; problems are logged and the rest still loads.
    static std::unique_ptr<AudioMixer> FromJson(const Json& doc, const std::string& name = "AudioMixer");

    /// Sets an exposed parameter (decibels or hertz, clamped); false when no parameter has the name.
    bool SetFloat(const std::string& name, float value);
    /// Reads an exposed parameter's current value; false when no parameter has the name.
    bool GetFloat(const std::string& name, float& value);
    /// Hands the parameter back to snapshots (it takes the current snapshot's value); false when unknown.
    bool ClearFloat(const std::string& name);
    bool HasParameter(const std::string& name);

    /// The groups whose name contains `subPath` ("Master" finds the root; "" finds every group).
    std::vector<AudioMixerGroup*> FindMatchingGroups(const std::string& subPath);
    AudioMixerGroup* FindGroup(const std::string& name);
    AudioMixerSnapshot* FindSnapshot(const std::string& name);
    AudioMixerGroup* RootGroup();
    /// A group or snapshot by name, for references into the mixer from documents.
    Object* FindSubAsset(const std::string& name);
    /// Starts the move to a snapshot over `seconds` (0: at once).
    void TransitionToSnapshot(AudioMixerSnapshot* snapshot, float seconds);
    /// The snapshot last transitioned to.
    AudioMixerSnapshot* CurrentSnapshot();
    bool IsTransitioning() const { return transitionDuration > 0.0f; }

    /// Advances the transition by this frame's time (game or real, by updateMode). Called by the audio module.
    void Tick(float deltaTime, float unscaledDeltaTime);
    /// Builds the runtime groups after the authored lists changed (also done on first use).
    void Rebuild();

    bool Validate(std::string& problem) override;

    /// Live mixers that have been used on the main thread.
    static const std::vector<AudioMixer*>& Live();

    static float DecibelsToGain(float db);
    static float GainToDecibels(float gain);
    /// High-frequency gain (at the EFX reference of 5 kHz) of a one-pole low-pass at `cutoffHz`.
    static float CutoffToGainHF(float cutoffHz);

    std::vector<GroupDefinition> groups;
    std::vector<ParameterDefinition> parameters;
    std::vector<SnapshotDefinition> snapshots;
    std::string startSnapshot;
    UpdateMode updateMode = UpdateMode::Normal;

    static void Reflect(Reflector<AudioMixer>& r) {
        r.Base<DataAsset>();
        r.Field("groups", &AudioMixer::groups);
        r.Field("parameters", &AudioMixer::parameters);
        r.Field("snapshots", &AudioMixer::snapshots);
        r.Field("startSnapshot", &AudioMixer::startSnapshot);
        r.Field("updateMode", &AudioMixer::updateMode);
    }

private:
    friend class AudioMixerGroup;
    enum Property : int { VOLUME = 0, LOWPASS = 1 };
    struct Parameter {
        std::string name;
        int group = -1;
        int property = VOLUME;
        bool overridden = false;
    };

    void Prepare();
    void Refresh();
    int GroupIndex(const std::string& name) const;
    static int PropertyIndex(const std::string& name);
    float& ValueOf(int group, int property);
    /// The value snapshot `index` gives a group property.
    float SnapshotValueOf(int snapshot, int group, int property) const;
    bool IsOverridden(int group, int property) const;
    Parameter* FindParameter(const std::string& name);

    bool prepared = false;
    bool dirty = true;
    std::vector<std::unique_ptr<AudioMixerGroup>> runtimeGroups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> runtimeSnapshots;
    std::vector<Parameter> runtimeParameters;
    int currentSnapshot = -1;
    float transitionElapsed = 0.0f;
    float transitionDuration = 0.0f;
    std::vector<float> transitionFrom;  // per group: volume, lowpass
};

}  // namespace engine
