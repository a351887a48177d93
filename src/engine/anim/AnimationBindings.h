#pragma once
// Resolves the tracks of a set of clips against an animated object once, then samples clips
// into a flat value array and writes that array to the bound properties. Transform channels of
// one transform are written together (one SetLocalPosition for x, y and z), and a property is only
// written when its value changed, so an idle animation leaves the scene untouched.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {

class Component;
class GameObject;
class IAnimatableProperty;
struct FieldInfo;
class Transform;

class AnimationBindings {
public:
    struct ClipTrack {
        int binding = 0;
        const Curve* curve = nullptr;
    };

    /// Binds every track of `clips` below `root`. Clips must outlive the bindings (until the next Bind).
    void Bind(GameObject& root, const std::vector<const AnimationClip*>& clips);
    void Clear();
    bool IsBound() const { return bound; }

    int Count() const { return static_cast<int>(bindings.size()); }
    /// The property values found when binding, which an unanimated property returns to.
    const std::vector<float>& Defaults() const { return defaults; }
    const std::vector<ClipTrack>& TracksOf(std::size_t clipIndex) const { return clipTracks[clipIndex]; }
    /// Overwrites `values[binding]` with clip `clipIndex` sampled at clip-local `time`.
    void Sample(std::size_t clipIndex, float time, float* values) const;
    /// Writes values (one per binding) to the scene.
    void Apply(const float* values);

private:
    enum class Kind : int { Position, Euler, Scale, Active, Custom, Reflected, Missing };
    struct Binding {
        Kind kind = Kind::Missing;
        int axis = -1;  // transform axis, or member index of a reflected vector/colour (-1: plain float)
        int target = -1;
        Ref<Component> component;
        Ref<GameObject> object;
        IAnimatableProperty* custom = nullptr;
        int customId = -1;
        const FieldInfo* field = nullptr;
        float last = 0.0f;
        bool written = false;
        std::string key;
    };
    struct TransformTarget {
        Ref<Transform> transform;
        Vector3 euler;
        bool hasPosition = false, hasEuler = false, hasScale = false;
    };

    int Resolve(GameObject& root, const AnimationClip::Track& track, const std::string& clipName);
    float ReadDefault(Binding& b);

    std::vector<Binding> bindings;
    std::vector<TransformTarget> targets;
    std::vector<std::vector<ClipTrack>> clipTracks;
    std::vector<float> defaults;
    bool bound = false;
};

}  // namespace engine
