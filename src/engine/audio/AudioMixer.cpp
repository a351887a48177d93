/*
 * Builds a runtime tree of groups from the authored lists and works out the gain and
 * high-frequency gain each group passes on. Rebuild creates groups, snapshots and parameters, and
 * the lookups call Prepare so that this happens on first use. SetFloat, ClearFloat and Tick write
 * the groups' own volume and low-pass values and mark the mixer dirty. The next read of an
 * effective value then runs Refresh, which recomputes the whole tree once however many writes came
 * before.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {
namespace {
// Holds plain pointers without owning them: Rebuild adds a mixer and the destructor removes it. A
// function-local static is constructed on first use, so other static initialisers can call this in
// any order.
std::vector<AudioMixer*>& LiveList() {
    static std::vector<AudioMixer*> live;
    return live;
}
constexpr float EFX_REFERENCE_HZ = 5000.0f;
}  // namespace

// ---- AudioMixerGroup / AudioMixerSnapshot ------------------------------------------------------

float AudioMixerGroup::EffectiveGain() const {
    // The cached value is brought up to date on reading, so a caller never sees a gain older than
    // the last write that set the dirty flag.
    if (mixer && mixer->dirty) mixer->Refresh();
    return effectiveGain;
}

float AudioMixerGroup::EffectiveLowPassHF() const {
    if (mixer && mixer->dirty) mixer->Refresh();
    return effectiveHF;
}

void AudioMixerSnapshot::TransitionTo(float seconds) {
    if (mixer) mixer->TransitionToSnapshot(this, seconds);
}

SKYSTILT_REGISTER_TYPE(AudioMixerGroup)
SKYSTILT_REGISTER_TYPE(AudioMixerSnapshot)

// ---- AudioMixer --------------------------------------------------------------------------------

AudioMixer::~AudioMixer() { std::erase(LiveList(), this); }

const std::vector<AudioMixer*>& AudioMixer::Live() { return LiveList(); }

std::unique_ptr<AudioMixer> AudioMixer::FromJson(const Json& doc, const std::string& name) {
    auto mixer = std::make_unique<AudioMixer>();
    mixer->SetName(name);
    // Even a bad document gives a mixer, not null. With no authored groups, its first use builds
    // the default "Master" group.
    if (!doc.is_object()) {
        Log::Error("Audio mixer {0}: expected a JSON object", name);
        return mixer;
    }
    detail::LoggingReadContext ctx("Audio mixer " + name);
    mixer->GetTypeInfo()->ReadFields(mixer.get(), doc, ctx);
    mixer->Rebuild();
    return mixer;
}

float AudioMixer::DecibelsToGain(float db) {
    // The bottom of the range is exact silence, not the 0.0001 the formula would give. Otherwise
    // -20 dB gives 0.1, 0 dB gives 1, and values above 20 dB are held at a gain of 10.
    if (db <= MIN_VOLUME) return 0.0f;
    return std::pow(10.0f, std::min(db, MAX_VOLUME) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    // 0.0001 is the gain at -80 dB, so the two conversions meet there; the test also keeps zero
    // and negative gains away from log10.
    if (gain <= 0.0001f) return MIN_VOLUME;
    return std::clamp(20.0f * std::log10(gain), MIN_VOLUME, MAX_VOLUME);
}

float AudioMixer::CutoffToGainHF(float cutoffHz) {
    if (cutoffHz >= NO_FILTER_CUTOFF) return 1.0f;
    if (cutoffHz <= 0.0f) return 0.0f;
    // At a cutoff of 5000 Hz the ratio is 1 and the gain about 0.707; at 1000 Hz the ratio is 5
    // and the gain about 0.196.
    const float ratio = EFX_REFERENCE_HZ / cutoffHz;
    return 1.0f / std::sqrt(1.0f + ratio * ratio);
}

int AudioMixer::PropertyIndex(const std::string& name) {
    if (name == "volume" || name == "Volume") return VOLUME;
    if (name == "lowpass" || name == "lowPass" || name == "LowPass" || name == "cutoff") return LOWPASS;
    return -1;
}

int AudioMixer::GroupIndex(const std::string& name) const {
    for (std::size_t i = 0; i < runtimeGroups.size(); ++i)
        if (runtimeGroups[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

void AudioMixer::Prepare() {
    // Builds only once. Later edits to the authored lists need a call to Rebuild for new groups,
    // snapshots or parameters to appear.
    if (prepared) return;
    Rebuild();
}

void AudioMixer::Rebuild() {
    prepared = true;
    if (std::find(LiveList().begin(), LiveList().end(), this) == LiveList().end()) LiveList().push_back(this);

    // Keep group and snapshot objects that still exist by name, so references to them survive.
    std::vector<std::unique_ptr<AudioMixerGroup>> oldGroups = std::move(runtimeGroups);
    runtimeGroups.clear();
    // Taking a group leaves a null slot behind, hence the null test. Groups nobody takes are
    // destroyed when Rebuild returns, so pointers to a group whose name has gone must not be kept.
    auto takeGroup = [&oldGroups](const std::string& n) {
        for (auto& g : oldGroups)
            if (g && g->GetName() == n) return std::move(g);
        auto g = std::make_unique<AudioMixerGroup>();
        g->SetName(n);
        return g;
    };
    std::vector<GroupDefinition> defs = groups;
    // The default goes into the local copy, so the authored list stays empty and a saved mixer
    // does not gain a group.
    if (defs.empty()) defs.push_back(GroupDefinition{"Master", "", 0.0f, MAX_CUTOFF});
    for (const GroupDefinition& d : defs) {
        // Names are the keys for parents, parameters and snapshot values, so each runtime group
        // needs its own.
        if (d.name.empty() || GroupIndex(d.name) >= 0) {
            Log::Warning("Audio mixer {0}: group name \"{1}\" is empty or repeated; skipped", GetName(), d.name);
            continue;
        }
        auto g = takeGroup(d.name);
        g->mixer = this;
        g->index = static_cast<int>(runtimeGroups.size());
        g->volume = std::clamp(d.volume, MIN_VOLUME, MAX_VOLUME);
        g->lowPass = std::clamp(d.lowPass, 0.0f, MAX_CUTOFF);
        // A reused group still carries its link from the previous build. Clearing it lets the
        // ancestor walk below meet only links made in this pass.
        g->parent = nullptr;
        runtimeGroups.push_back(std::move(g));
    }
    // Parents are linked in a second pass because a group may name one that is defined after it.
    for (const GroupDefinition& d : defs) {
        int i = GroupIndex(d.name);
        // The index is also -1 for an unnamed definition that was skipped above.
        if (i <= 0) continue;  // the root has no parent
        int p = d.parent.empty() ? 0 : GroupIndex(d.parent);
        if (p < 0) {
            Log::Warning("Audio mixer {0}: group {1} has unknown parent {2}; put under the root", GetName(), d.name,
                         d.parent);
            p = 0;
        }
        // A parent must not sit below its child: walk up from the proposed parent.
        bool cycle = false;
        // Suppose A names B as parent and B names A. A is linked under B first; then the walk for
        // B starts at A, reaches B itself, and B goes under the root. Links made so far contain no
        // loop, so the walk ends.
        for (AudioMixerGroup* a = runtimeGroups[p].get(); a; a = a->parent) cycle = cycle || a->index == i;
        if (cycle || p == i) {
            Log::Warning("Audio mixer {0}: group {1} would be its own ancestor; put under the root", GetName(), d.name);
            p = 0;
        }
        runtimeGroups[i]->parent = runtimeGroups[p].get();
    }

    std::vector<std::unique_ptr<AudioMixerSnapshot>> oldSnapshots = std::move(runtimeSnapshots);
    runtimeSnapshots.clear();
    std::vector<SnapshotDefinition> snaps = snapshots;
    // Guarantees at least one snapshot, which makes index 0 below valid.
    if (snaps.empty()) snaps.push_back(SnapshotDefinition{"Snapshot", {}});
    for (const SnapshotDefinition& d : snaps) {
        std::unique_ptr<AudioMixerSnapshot> s;
        for (auto& o : oldSnapshots)
            if (o && o->GetName() == d.name) s = std::move(o);
        if (!s) s = std::make_unique<AudioMixerSnapshot>();
        s->SetName(d.name);
        s->mixer = this;
        s->index = static_cast<int>(runtimeSnapshots.size());
        runtimeSnapshots.push_back(std::move(s));
        for (const SnapshotValue& v : d.values) {
            // This only warns. SnapshotValueOf matches values by name, so an unknown group or
            // property is never picked up.
            if (GroupIndex(v.group) < 0 || PropertyIndex(v.property) < 0)
                Log::Warning("Audio mixer {0}: snapshot {1} names unknown {2}.{3}; ignored", GetName(), d.name, v.group,
                             v.property);
        }
    }

    // Parameters start again with no override, so values set through SetFloat are lost in a
    // rebuild.
    runtimeParameters.clear();
    for (const ParameterDefinition& d : parameters) {
        Parameter p{d.name, GroupIndex(d.group), PropertyIndex(d.property), false};
        if (p.group < 0 || p.property < 0) {
            Log::Warning("Audio mixer {0}: parameter {1} targets unknown {2}.{3}; ignored", GetName(), d.name, d.group,
                         d.property);
            continue;
        }
        runtimeParameters.push_back(p);
    }

    // Stays at the first snapshot when the start name is empty or matches none.
    currentSnapshot = 0;
    if (!startSnapshot.empty()) {
        for (auto& s : runtimeSnapshots)
            if (s->GetName() == startSnapshot) currentSnapshot = s->index;
    }
    for (std::size_t g = 0; g < runtimeGroups.size(); ++g) {
        runtimeGroups[g]->volume = SnapshotValueOf(currentSnapshot, static_cast<int>(g), VOLUME);
        runtimeGroups[g]->lowPass = SnapshotValueOf(currentSnapshot, static_cast<int>(g), LOWPASS);
    }
    // Stops a running transition, whose stored start values were laid out for the previous set of
    // groups.
    transitionDuration = 0.0f;
    transitionElapsed = 0.0f;
    dirty = true;
}

float AudioMixer::SnapshotValueOf(int snapshot, int group, int property) const {
    const std::string& groupName = runtimeGroups[group]->GetName();
    // Three layers, the later one winning: the built-in default, the group's definition, then the
    // snapshot's own value. A group authored at 0 dB that the snapshot sets to -12 gives -12,
    // while its unlisted low-pass keeps the authored cutoff. The result is clamped to the
    // property's range.
    float value = property == VOLUME ? 0.0f : MAX_CUTOFF;
    for (const GroupDefinition& d : groups) {
        if (d.name == groupName) value = property == VOLUME ? d.volume : d.lowPass;
    }
    const std::string& snapName = runtimeSnapshots[snapshot]->GetName();
    for (const SnapshotDefinition& s : snapshots) {
        if (s.name != snapName) continue;
        for (const SnapshotValue& v : s.values)
            if (v.group == groupName && PropertyIndex(v.property) == property) value = v.value;
    }
    return property == VOLUME ? std::clamp(value, MIN_VOLUME, MAX_VOLUME) : std::clamp(value, 0.0f, MAX_CUTOFF);
}

float& AudioMixer::ValueOf(int group, int property) {
    return property == VOLUME ? runtimeGroups[group]->volume : runtimeGroups[group]->lowPass;
}

bool AudioMixer::IsOverridden(int group, int property) const {
    // Searches the whole list because several parameters may target the same group property.
    for (const Parameter& p : runtimeParameters)
        if (p.overridden && p.group == group && p.property == property) return true;
    return false;
}

AudioMixer::Parameter* AudioMixer::FindParameter(const std::string& name) {
    // Builds the mixer first, so the parameter functions work on one never used before. The
    // returned pointer lasts only until the next Rebuild.
    Prepare();
    for (Parameter& p : runtimeParameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::HasParameter(const std::string& name) { return FindParameter(name) != nullptr; }

bool AudioMixer::SetFloat(const std::string& name, float value) {
    Parameter* p = FindParameter(name);
    if (!p) return false;
    // Clamping would let NaN through and it would spread to the groups below, so it becomes
    // silence for a volume and an open filter for a cutoff.
    if (!(value == value)) value = p->property == VOLUME ? MIN_VOLUME : MAX_CUTOFF;  // NaN
    value = p->property == VOLUME ? std::clamp(value, MIN_VOLUME, MAX_VOLUME) : std::clamp(value, 0.0f, MAX_CUTOFF);
    p->overridden = true;
    ValueOf(p->group, p->property) = value;
    dirty = true;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) {
    Parameter* p = FindParameter(name);
    if (!p) return false;
    // A parameter stores no value of its own; this reads the group, so during a transition it
    // returns the value in between.
    value = ValueOf(p->group, p->property);
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    Parameter* p = FindParameter(name);
    if (!p) return false;
    p->overridden = false;
    // The flag is cleared first so that this finds only other parameters on the same property.
    // While one of them still holds it, the value stays.
    if (!IsOverridden(p->group, p->property))
        ValueOf(p->group, p->property) = SnapshotValueOf(currentSnapshot, p->group, p->property);
    dirty = true;
    return true;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(const std::string& subPath) {
    Prepare();
    std::vector<AudioMixerGroup*> out;
    for (auto& g : runtimeGroups)
        if (g->GetName().find(subPath) != std::string::npos) out.push_back(g.get());
    return out;
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) {
    Prepare();
    int i = GroupIndex(name);
    return i >= 0 ? runtimeGroups[i].get() : nullptr;
}

AudioMixerGroup* AudioMixer::RootGroup() {
    Prepare();
    return runtimeGroups.empty() ? nullptr : runtimeGroups[0].get();
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(const std::string& name) {
    Prepare();
    for (auto& s : runtimeSnapshots)
        if (s->GetName() == name) return s.get();
    return nullptr;
}

Object* AudioMixer::FindSubAsset(const std::string& name) {
    // When a group and a snapshot share a name, the group is returned.
    if (AudioMixerGroup* g = FindGroup(name)) return g;
    return FindSnapshot(name);
}

AudioMixerSnapshot* AudioMixer::CurrentSnapshot() {
    Prepare();
    return currentSnapshot >= 0 ? runtimeSnapshots[currentSnapshot].get() : nullptr;
}

void AudioMixer::TransitionToSnapshot(AudioMixerSnapshot* snapshot, float seconds) {
    Prepare();
    if (!snapshot || snapshot->mixer != this) {
        Log::Warning("Audio mixer {0}: transition to a snapshot of another mixer ignored", GetName());
        return;
    }
    currentSnapshot = snapshot->index;
    // Two slots per group, indexed g * 2 + property, so the low-pass of group 3 is at 7. Starting
    // from the present values lets a new transition take over from an unfinished one without a
    // jump.
    transitionFrom.resize(runtimeGroups.size() * 2);
    for (std::size_t g = 0; g < runtimeGroups.size(); ++g) {
        transitionFrom[g * 2] = runtimeGroups[g]->volume;
        transitionFrom[g * 2 + 1] = runtimeGroups[g]->lowPass;
    }
    transitionElapsed = 0.0f;
    transitionDuration = seconds > 0.0f ? seconds : 0.0f;
    // For an immediate change, a transition that has already run its full length makes Tick write
    // the targets and finish in one call.
    if (transitionDuration == 0.0f) {
        transitionDuration = 1.0f;
        transitionElapsed = 1.0f;
        Tick(0.0f, 0.0f);
    }
}

void AudioMixer::Tick(float deltaTime, float unscaledDeltaTime) {
    if (transitionDuration <= 0.0f) return;
    transitionElapsed += updateMode == UpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
    // Within a hair of the end counts as the end, so summed frame times land on the target.
    float t = transitionElapsed >= transitionDuration - 1e-4f ? 1.0f : transitionElapsed / transitionDuration;
    for (std::size_t g = 0; g < runtimeGroups.size(); ++g) {
        for (int prop = VOLUME; prop <= LOWPASS; ++prop) {
            // A value under script control is left alone, though the transition goes on for the
            // rest.
            if (IsOverridden(static_cast<int>(g), prop)) continue;
            float target = SnapshotValueOf(currentSnapshot, static_cast<int>(g), prop);
            // Volumes move evenly in decibels, not in gain: from 0 to -12 dB over 2 seconds, the
            // value after 0.5 seconds is -3 dB.
            ValueOf(static_cast<int>(g), prop) = Mathf::LerpUnclamped(transitionFrom[g * 2 + prop], target, t);
        }
    }
    // Zero marks the mixer as idle, both for IsTransitioning and for the early return above.
    if (t >= 1.0f) transitionDuration = 0.0f;
    dirty = true;
}

void AudioMixer::Refresh() {
    dirty = false;
    // Parents come before children in the list only by convention, so walk each chain.
    for (auto& g : runtimeGroups) {
        float gain = 1.0f, hf = 1.0f;
        for (AudioMixerGroup* a = g.get(); a; a = a->parent) {
            // Gains multiply along the chain, which adds decibels: -12 dB under a parent at -6 dB
            // gives about 0.251 * 0.501 = 0.126, or -18 dB. One silent ancestor silences
            // everything beneath it.
            gain *= DecibelsToGain(a->volume);
            hf *= CutoffToGainHF(a->lowPass);
        }
        g->effectiveGain = gain;
        g->effectiveHF = hf;
    }
}

// Checks the authored lists alone and stops at the first problem, where Rebuild would warn and
// carry on. The runtime groups are not touched.
bool AudioMixer::Validate(std::string& problem) {
    std::vector<std::string> names;
    for (const GroupDefinition& d : groups) {
        if (d.name.empty()) {
            problem = "a mixer group has no name";
            return false;
        }
        if (std::find(names.begin(), names.end(), d.name) != names.end()) {
            problem = "mixer group " + d.name + " is defined twice";
            return false;
        }
        names.push_back(d.name);
    }
    // All names are collected before this is used, so a parent may be defined after its child.
    // "Master" counts as known in a mixer without groups because Rebuild creates it.
    auto known = [&names](const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end() || (names.empty() && n == "Master");
    };
    for (const GroupDefinition& d : groups) {
        if (!d.parent.empty() && !known(d.parent)) {
            problem = "mixer group " + d.name + " has unknown parent " + d.parent;
            return false;
        }
    }
    for (const ParameterDefinition& p : parameters) {
        if (!known(p.group) || PropertyIndex(p.property) < 0) {
            problem = "mixer parameter " + p.name + " targets unknown " + p.group + "." + p.property;
            return false;
        }
    }
    for (const SnapshotDefinition& s : snapshots) {
        for (const SnapshotValue& v : s.values) {
            if (!known(v.group) || PropertyIndex(v.property) < 0) {
                problem = "mixer snapshot " + s.name + " names unknown " + v.group + "." + v.property;
                return false;
            }
        }
    }
    return true;
}

SKYSTILT_REGISTER_TYPE(AudioMixer)

}  // namespace engine
