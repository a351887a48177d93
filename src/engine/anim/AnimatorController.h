#pragma once
// State machine asset driving an Animator: named parameters, layers of states that play clips,
// and transitions on parameter conditions with blend times. Document form:
//
//     {"type": "AnimatorController",
//      "parameters": [{"name": "Grounded", "type": "Bool", "defaultBool": true}, {"name": "Land", "type": "Trigger"}],
//      "clips": [{"name": "Run", "loop": true, "tracks": [...], "events": [{"time": 0.2, "functionName":
//      "Footstep"}]}], "layers": [{"name": "Base Layer", "defaultState": "Run",
//                  "states": [{"name": "Run", "motion": "Run",
//                              "transitions": [{"destination": "Fall", "duration": 0.1,
//                                               "conditions": [{"mode": "IfNot", "parameter": "Grounded"}]}]},
//                             {"name": "Fall", "motion": "Fall"}],
//                  "anyStateTransitions": [{"destination": "Land", "conditions": [{"mode": "If", "parameter":
//                  "Land"}]}]}]}
//
// Parameter types: Float = 1, Int = 3, Bool = 4, Trigger = 9; condition modes: If = 1, IfNot = 2,
// Greater = 3, Less = 4, Equals = 6, NotEqual = 7 (numbers or names). A state's `motion` names an
// inline clip or one of `clipAssets`. The first layer is the base; later layers override the
// properties their clips animate, by their weight.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimatorController final : public DataAsset {
    SKYSTILT_OBJECT(AnimatorController)
public:
    enum class ParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
    enum class ConditionMode : int { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
        static void Reflect(Reflector<Parameter>& r);
    };
    struct Condition {
        ConditionMode mode = ConditionMode::If;
        std::string parameter;
        float threshold = 0.0f;
        static void Reflect(Reflector<Condition>& r);
    };
    struct Transition {
        std::string destination;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        /// Normalized time of the source state at which the transition may start.
        float exitTime = 1.0f;
        /// Duration in seconds when true, in source-state lengths when false.
        bool hasFixedDuration = true;
        float duration = 0.25f;
        /// Normalized start time in the destination.
        float offset = 0.0f;
        /// Any-state transitions only: may restart the state it leads to.
        bool canTransitionToSelf = true;
        static void Reflect(Reflector<Transition>& r);
    };
    struct State {
        std::string name;
        std::string motion;
        float speed = 1.0f;
        /// Float parameter multiplying the speed, or empty.
        std::string speedParameter;
        float cycleOffset = 0.0f;
        std::string tag;
        std::vector<Transition> transitions;
        static void Reflect(Reflector<State>& r);
    };
    struct Layer {
        std::string name = "Base Layer";
        float weight = 1.0f;
        std::string defaultState;
        std::vector<State> states;
        std::vector<Transition> anyStateTransitions;
        static void Reflect(Reflector<Layer>& r);
    };
    struct Clip {
        std::string name;
        float length = 0.0f;
        bool loop = false;
        std::vector<AnimationClip::Track> tracks;
        std::vector<AnimationClip::Event> events;
        static void Reflect(Reflector<Clip>& r);
    };

    // The runtime form every Animator using this controller shares, built on first use.
    struct CompiledCondition {
        ConditionMode mode = ConditionMode::If;
        int parameter = -1;
        float threshold = 0.0f;
    };
    struct CompiledTransition {
        int destination = -1;
        std::vector<CompiledCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        bool hasFixedDuration = true;
        float duration = 0.25f;
        float offset = 0.0f;
        bool canTransitionToSelf = true;
    };
    struct CompiledState {
        std::string name;
        int shortNameHash = 0;
        int fullPathHash = 0;
        int tagHash = 0;
        int clip = -1;  // index into Clips()
        float speed = 1.0f;
        int speedParameter = -1;
        float cycleOffset = 0.0f;
        std::vector<CompiledTransition> transitions;
    };
    struct CompiledLayer {
        std::string name;
        float weight = 1.0f;
        int defaultState = 0;
        std::vector<CompiledState> states;
        std::vector<CompiledTransition> anyStateTransitions;
    };
    struct CompiledParameter {
        std::string name;
        int hash = 0;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0.0f;
    };
    struct Compiled {
        std::vector<CompiledParameter> parameters;
        std::vector<CompiledLayer> layers;
        std::vector<const AnimationClip*> clips;
        uint64_t version = 0;
    };

    AnimatorController();
    ~AnimatorController() override;

    /// Reads a controller document; problems are logged and the rest still loads.
    static std::unique_ptr<AnimatorController> FromJson(const Json& doc,
                                                        const std::string& name = "AnimatorController");

    /// The runtime form, rebuilt after MarkChanged or a change of a referenced clip asset.
    const Compiled& GetCompiled();
    /// Call after editing the authored lists in code.
    void MarkChanged() { ++version; }
    uint64_t Version() const { return version; }
    /// Index of a parameter by name hash, or -1.
    int FindParameter(int hash);

    bool Validate(std::string& problem) override;

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::vector<Clip> clips;
    std::vector<Ref<AnimationClip>> clipAssets;

    static void Reflect(Reflector<AnimatorController>& r);

private:
    void Compile();
    uint64_t AssetVersions() const;

    uint64_t version = 1;
    uint64_t compiledVersion = 0;
    uint64_t compiledAssetVersions = 0;
    Compiled compiled;
    std::vector<std::unique_ptr<AnimationClip>> ownedClips;
};

template <>
struct FieldCodec<AnimatorController::ParameterType> {
    static void Read(const Json& v, AnimatorController::ParameterType& out, ReadContext& ctx);
    static Json Write(const AnimatorController::ParameterType& v, WriteContext&) { return static_cast<int>(v); }
};
template <>
struct FieldCodec<AnimatorController::ConditionMode> {
    static void Read(const Json& v, AnimatorController::ConditionMode& out, ReadContext& ctx);
    static Json Write(const AnimatorController::ConditionMode& v, WriteContext&) { return static_cast<int>(v); }
};

}  // namespace engine
