#pragma once
// Plays an AnimatorController on this object: keeps the parameter values, runs each layer's
// state machine, blends clips during transitions, writes the animated properties and calls the
// clips' events on this object's components (each event once per loop of its clip).
//
// Each frame, in Update (or FixedUpdate with AnimatePhysics), the animator advances its states by
// the frame time times `speed`, takes the first transition whose conditions hold (any-state
// transitions first, none while a blend runs; a trigger is used up by the transition that fires
// on it), samples and writes the clips, then sends the events crossed. Parameters set during a
// frame take effect in the animator's next update. Disabling the animator freezes it; enabling
// it again starts over from the default states and parameter values unless
// keepAnimatorStateOnDisable is set.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
    SKYSTILT_OBJECT(Animator)
public:
    enum class UpdateMode : int { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

    struct StateInfo {
        int fullPathHash = 0;
        int shortNameHash = 0;
        int tagHash = 0;
        /// Time in state lengths since the state started (past 1 while a looping state repeats).
        float normalizedTime = 0.0f;
        float length = 0.0f;
        float speed = 1.0f;
        bool loop = false;
        bool IsName(const std::string& name) const;
        bool IsTag(const std::string& tag) const;
    };

    /// Stable 32-bit identifier of a name (CRC-32), the same on every machine and run.
    static int StringToHash(const std::string& name);

    Ref<AnimatorController> runtimeAnimatorController;
    float speed = 1.0f;
    UpdateMode updateMode = UpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    /// Swaps the controller; the new one starts in its default states.
    void SetController(AnimatorController* controller);
    AnimatorController* GetController() const { return runtimeAnimatorController.Get(); }

    void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(const std::string& name) { return GetBool(StringToHash(name)); }
    bool GetBool(int id);
    void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(const std::string& name) { return GetFloat(StringToHash(name)); }
    float GetFloat(int id);
    void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(const std::string& name) { return GetInteger(StringToHash(name)); }
    int GetInteger(int id);
    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool HasParameter(int id);
    int ParameterCount();

    /// Switches a layer (-1: the first layer with the state) to a state at once. With the default
    /// normalizedTime a state that is already current keeps playing; otherwise it starts there.
    void Play(const std::string& stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateNameHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    /// Blends to a state over `seconds`.
    void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer = -1);
    /// Blends to a state over `normalizedDuration` lengths of the current state.
    void CrossFade(const std::string& stateName, float normalizedDuration, int layer = -1);

    StateInfo GetCurrentAnimatorStateInfo(int layer = 0);
    /// The state being blended to (all zero when no transition runs).
    StateInfo GetNextAnimatorStateInfo(int layer = 0);
    bool IsInTransition(int layer = 0);
    int LayerCount();
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);

    /// Re-reads the animated properties' current values as their defaults.
    void Rebind();
    /// Advances by `deltaSeconds` (before `speed`) and writes the result; what Update does each frame.
    void Advance(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(Reflector<Animator>& r);

private:
    struct LayerState {
        int current = -1;
        double time = 0.0;    // seconds of clip time since the state started
        bool entered = true;  // events at the state's start time are still due
        int next = -1;
        double nextTime = 0.0;
        bool nextEntered = true;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float weight = 1.0f;
    };
    struct PendingEvent {
        const AnimationClip* clip;
        const AnimationClip::Event* event;
    };

    bool Prepare();
    void ResetToDefaults();
    int ParameterIndex(int id, AnimatorController::ParameterType type, const char* what);
    float StateLength(const AnimatorController::CompiledState& s) const;
    float StateSpeed(const AnimatorController::CompiledState& s) const;
    bool ConditionsHold(const AnimatorController::CompiledTransition& t) const;
    bool ExitTimeReached(const AnimatorController::CompiledTransition& t,
                         const AnimatorController::CompiledState& state, double previousTime, double time) const;
    bool PlayHash(int hash, int layer, float normalizedTime, float blendSeconds);
    void PlayState(const std::string& stateName);
    void StartTransition(LayerState& l, const AnimatorController::CompiledLayer& layer,
                         const AnimatorController::CompiledTransition& t);
    void AdvanceState(int state, double& time, bool& entered, double dt,
                      const AnimatorController::CompiledLayer& layer);
    void Evaluate();
    void SendEvents();
    StateInfo InfoOf(int layer, int state, double time);
    void WarnUnknown(int id, const char* what);

    AnimatorController* boundController = nullptr;
    const AnimatorController::Compiled* compiledForm = nullptr;  // refreshed by Prepare, which every entry calls
    uint64_t boundVersion = 0;
    std::vector<float> values;  // parameter values (bools and triggers as 0 / 1)
    std::vector<LayerState> layerStates;
    AnimationBindings bindings;
    std::vector<std::vector<int>> layerBindings;  // bindings animated by each layer
    std::vector<float> result, scratchA, scratchB;
    std::vector<PendingEvent> pendingEvents;
    std::vector<int> warnedIds;
    std::vector<std::string> warnedEvents;
    bool resetOnEnable = false;
};

}  // namespace engine
