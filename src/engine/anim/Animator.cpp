/*
 * Plays a compiled state machine on an object, layer by layer. Prepare keeps the parameter values
 * and layer states matched to the current controller, and the public calls go through it before
 * they touch either. Advance moves each layer's state times, starts transitions whose conditions
 * hold, then has Evaluate mix the sampled clips into one value per binding and write them to the
 * scene. Clip events passed on the way are queued and sent last, because a receiver may change or
 * destroy what the earlier steps still read. State times are kept in seconds and unwrapped, so
 * they go on growing across loops.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using ParameterType = AnimatorController::ParameterType;
using ConditionMode = AnimatorController::ConditionMode;

// Stands in for states without a clip or with a clip of zero length, which keeps the divisions by
// StateLength away from zero.
constexpr float EMPTY_STATE_LENGTH = 1.0f;

// Builds the byte-wise table for the reflected CRC-32 polynomial; an entry is the result of
// shifting one byte value through eight bits.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

}  // namespace

// Standard CRC-32 of the name's bytes, reinterpreted as int, so ids can be negative: "123456789"
// gives 0xCBF43926, which is below zero. The table is built once, on the first call. Reading the
// characters as unsigned char keeps bytes above 127 from being sign-extended.
int Animator::StringToHash(const std::string& name) {
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

// Matches either the bare state name or its full path; only hashes are kept, so the text itself is
// never compared.
bool Animator::StateInfo::IsName(const std::string& name) const {
    const int h = StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

bool Animator::StateInfo::IsTag(const std::string& tag) const { return StringToHash(tag) == tagHash; }

void Animator::Reflect(Reflector<Animator>& r) {
    r.Base<Component>();
    r.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
    r.Field("speed", &Animator::speed);
    r.Field("updateMode", &Animator::updateMode);
    r.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    // SetTrigger and ResetTrigger also have overloads taking an int id; the cast picks the string
    // one to reflect.
    r.Method("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger));
    r.Method("ResetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger));
    // Reflected through the one-argument PlayState, since Play is overloaded and also takes a
    // layer and a time.
    r.Method("Play", &Animator::PlayState);
    r.Method("Rebind", &Animator::Rebind);
}

// ---- Binding to the controller -----------------------------------------------------------------

void Animator::SetController(AnimatorController* controller) {
    runtimeAnimatorController = controller;
    Prepare();
}

// Brings the runtime state in line with the controller and returns false when there is none. Cheap
// when nothing changed, so callers run it on every access. A different controller, or the same one
// with a new compiled version, resets parameters and layers to their defaults, which discards
// values set earlier.
bool Animator::Prepare() {
    AnimatorController* c = runtimeAnimatorController.Get();
    if (!c) {
        compiledForm = nullptr;
        // Runs only on the first call after the controller went away; later calls find
        // boundController already null.
        if (boundController) {
            boundController = nullptr;
            values.clear();
            layerStates.clear();
            bindings.Clear();
        }
        return false;
    }
    compiledForm = &c->GetCompiled();
    if (c == boundController && compiledForm->version == boundVersion) return true;
    boundController = c;
    boundVersion = compiledForm->version;
    // Needs compiledForm and boundController to be set already, as it sizes both arrays from them.
    ResetToDefaults();
    bindings.Clear();  // bound on the next Advance, once the object's children exist
    return true;
}

void Animator::ResetToDefaults() {
    if (!boundController) return;
    const AnimatorController::Compiled& compiled = *compiledForm;
    values.resize(compiled.parameters.size());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = compiled.parameters[i].defaultValue;
    layerStates.assign(compiled.layers.size(), LayerState{});
    // The base layer has full weight whatever the controller says; only higher layers use their
    // authored weight.
    for (std::size_t i = 0; i < layerStates.size(); ++i)
        layerStates[i].weight = i == 0 ? 1.0f : compiled.layers[i].weight;
}

void Animator::Rebind() {
    if (!Prepare()) return;
    const AnimatorController::Compiled& compiled = *compiledForm;
    // State clip indices refer to this same list, which is why TracksOf can be asked with s.clip
    // below.
    bindings.Bind(GetGameObject(), compiled.clips);
    layerBindings.assign(compiled.layers.size(), {});
    for (std::size_t li = 0; li < compiled.layers.size(); ++li) {
        // Collects the bindings that a layer's clips touch, so that Evaluate can leave the rest to
        // the layers beneath. The flags drop duplicates: a binding animated by two states must be
        // listed once, or the layer's weight would be applied to it twice per frame.
        std::vector<uint8_t> used(static_cast<std::size_t>(bindings.Count()), 0);
        for (const auto& s : compiled.layers[li].states) {
            if (s.clip < 0) continue;
            for (const auto& t : bindings.TracksOf(static_cast<std::size_t>(s.clip))) used[t.binding] = 1;
        }
        for (std::size_t b = 0; b < used.size(); ++b)
            if (used[b]) layerBindings[li].push_back(static_cast<int>(b));
    }
}

// ---- Parameters --------------------------------------------------------------------------------

void Animator::WarnUnknown(int id, const char* what) {
    // One warning per id and animator, so a script that polls a missing parameter each frame does
    // not flood the log.
    if (std::find(warnedIds.begin(), warnedIds.end(), id) != warnedIds.end()) return;
    warnedIds.push_back(id);
    Log::Warning("Animator on {0}: {1} parameter {2} does not exist", GetGameObject().GetName(), what, id);
}

// Returns an index into values, or -1 for a missing controller or an unknown id; setters then do
// nothing and getters return false or zero. Only the unknown id is logged.
int Animator::ParameterIndex(int id, AnimatorController::ParameterType, const char* what) {
    if (!Prepare()) return -1;
    const int index = boundController->FindParameter(id);
    if (index < 0) WarnUnknown(id, what);
    return index;
}

void Animator::SetBool(int id, bool value) {
    int i = ParameterIndex(id, ParameterType::Bool, "bool");
    if (i >= 0) values[i] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) {
    int i = ParameterIndex(id, ParameterType::Bool, "bool");
    return i >= 0 && values[i] != 0.0f;
}
void Animator::SetFloat(int id, float value) {
    int i = ParameterIndex(id, ParameterType::Float, "float");
    if (i >= 0) values[i] = value;
}
float Animator::GetFloat(int id) {
    int i = ParameterIndex(id, ParameterType::Float, "float");
    return i >= 0 ? values[i] : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    int i = ParameterIndex(id, ParameterType::Int, "int");
    // Parameters of all types share one float array, so integers are exact only up to 16777216 in
    // magnitude.
    if (i >= 0) values[i] = static_cast<float>(value);
}
int Animator::GetInteger(int id) {
    int i = ParameterIndex(id, ParameterType::Int, "int");
    return i >= 0 ? static_cast<int>(std::lround(values[i])) : 0;
}
// The value stays 1 until StartTransition consumes it or ResetTrigger clears it, so a trigger set
// early waits for a transition that uses it.
void Animator::SetTrigger(int id) {
    int i = ParameterIndex(id, ParameterType::Trigger, "trigger");
    if (i >= 0) values[i] = 1.0f;
}
void Animator::ResetTrigger(int id) {
    int i = ParameterIndex(id, ParameterType::Trigger, "trigger");
    if (i >= 0) values[i] = 0.0f;
}
// Asks the controller directly instead of using ParameterIndex, so probing for a parameter logs no
// warning.
bool Animator::HasParameter(int id) { return Prepare() && boundController->FindParameter(id) >= 0; }
int Animator::ParameterCount() { return Prepare() ? static_cast<int>(values.size()) : 0; }

// ---- States ------------------------------------------------------------------------------------

float Animator::StateLength(const AnimatorController::CompiledState& s) const {
    if (s.clip < 0) return EMPTY_STATE_LENGTH;
    const float len = compiledForm->clips[s.clip]->Length();
    return len > 0.0f ? len : EMPTY_STATE_LENGTH;
}

float Animator::StateSpeed(const AnimatorController::CompiledState& s) const {
    // The parameter scales the authored speed: a state speed of 2 with a parameter of 0.5 plays at
    // 1, and a parameter of 0 holds the state still.
    return s.speed * (s.speedParameter >= 0 ? values[s.speedParameter] : 1.0f);
}

// All conditions must hold, so an empty list passes and the exit time alone decides. A condition
// whose parameter was not resolved blocks its transition.
bool Animator::ConditionsHold(const AnimatorController::CompiledTransition& t) const {
    for (const auto& c : t.conditions) {
        if (c.parameter < 0) return false;
        const float v = values[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0.0f;
                break;
            case ConditionMode::IfNot:
                ok = v == 0.0f;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Compares as whole numbers, because integers are stored as floats; 2.4 therefore
                // equals 2.
                ok = std::lround(v) == std::lround(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = std::lround(v) != std::lround(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes the state's unwrapped time in seconds before and after this frame's step and compares it
// in units of the state's length.
bool Animator::ExitTimeReached(const AnimatorController::CompiledTransition& t,
                               const AnimatorController::CompiledState& state, double previousTime, double time) const {
    if (!t.hasExitTime) return true;
    const double len = StateLength(state);
    const double now = time / len;
    const double before = previousTime / len;
    const bool loops = state.clip >= 0 && compiledForm->clips[state.clip]->IsLooping();
    if (loops && t.exitTime < 1.0f) {
        // Reached in every loop once its fraction passes the exit time, including a pass across the wrap.
        const double frac = now - std::floor(now);
        // The second test catches a frame that jumps over the exit time and wraps. With exit time
        // 0.75 and a step from 0.70 to 1.05, the fraction is only 0.05, but floor(0.30) = 0
        // exceeds floor(-0.05) = -1, so the exit counts as reached.
        return frac >= t.exitTime || std::floor(now - t.exitTime) > std::floor(before - t.exitTime);
    }
    // Total passes count here: on a looping clip, an exit time of 2.5 is reached halfway through
    // the third loop.
    return now >= t.exitTime;
}

void Animator::StartTransition(LayerState& l, const AnimatorController::CompiledLayer& layer,
                               const AnimatorController::CompiledTransition& t) {
    const auto& params = compiledForm->parameters;
    // Consumes the triggers that let this transition through, so they cannot start another one.
    // Parameters are shared by the layers, which means a layer later in the same Advance already
    // sees the trigger cleared.
    for (const auto& c : t.conditions)
        if (c.parameter >= 0 && params[c.parameter].type == ParameterType::Trigger) values[c.parameter] = 0.0f;
    const auto& dest = layer.states[t.destination];
    // Without a fixed duration the value is a fraction of the state being left: 0.25 of a 2 s
    // state blends for 0.5 s. This has to be read before l.current changes below.
    const float seconds = t.hasFixedDuration ? t.duration : t.duration * StateLength(layer.states[l.current]);
    const double start = static_cast<double>(t.offset) * StateLength(dest);
    // With no blend time, the layer cuts straight to the destination and is never seen as in
    // transition.
    if (seconds <= 0.0f) {
        l.current = t.destination;
        l.time = start;
        l.entered = true;
        l.next = -1;
        return;
    }
    l.next = t.destination;
    l.nextTime = start;
    // Marks a fresh start, so the next AdvanceState also reports an event lying exactly on the
    // start time.
    l.nextEntered = true;
    l.elapsed = 0.0f;
    l.duration = seconds;
}

// Steps one state's time and queues the clip events it passed. It runs for both states of a blend,
// so the outgoing clip keeps sending events until the blend ends.
void Animator::AdvanceState(int state, double& time, bool& entered, double dt,
                            const AnimatorController::CompiledLayer& layer) {
    const auto& s = layer.states[state];
    const double previous = time;
    time += dt * StateSpeed(s);
    // Events are skipped when time runs backwards, since CollectEvents expects an ascending range.
    if (s.clip >= 0 && time >= previous) {
        const AnimationClip* clip = compiledForm->clips[s.clip];
        // Scratch list kept between calls to avoid reallocating. The queued entries are plain
        // pointers into the clip and are copied out by SendEvents at the end of the same Advance.
        thread_local std::vector<const AnimationClip::Event*> crossed;
        crossed.clear();
        clip->CollectEvents(previous, time, entered, clip->IsLooping(), crossed);
        for (const AnimationClip::Event* e : crossed) pendingEvents.push_back(PendingEvent{clip, e});
    }
    entered = false;
}

// ---- Frame -------------------------------------------------------------------------------------

void Animator::Advance(float deltaSeconds) {
    if (!Prepare()) return;
    // Binding has to come before Evaluate, which samples into arrays sized by the bindings.
    if (!bindings.IsBound()) Rebind();
    const AnimatorController::Compiled& compiled = *compiledForm;
    const double dt = static_cast<double>(deltaSeconds) * speed;
    for (std::size_t li = 0; li < compiled.layers.size(); ++li) {
        const AnimatorController::CompiledLayer& layer = compiled.layers[li];
        LayerState& l = layerStates[li];
        if (layer.states.empty()) continue;
        // First step of this layer: begin in the default state, offset by a fraction of its
        // length. A cycle offset of 0.25 on a 2 s state starts at 0.5 s.
        if (l.current < 0) {
            l.current = layer.defaultState;
            l.time = static_cast<double>(layer.states[l.current].cycleOffset) * StateLength(layer.states[l.current]);
            l.entered = true;
        }
        double previous = l.time;
        AdvanceState(l.current, l.time, l.entered, dt, layer);
        if (l.next >= 0) {
            AdvanceState(l.next, l.nextTime, l.nextEntered, dt, layer);
            // Blend time follows the animator's speed, so a 0.5 s blend takes 0.25 s at speed 2.
            // The absolute value lets a blend finish during reverse playback as well.
            l.elapsed += static_cast<float>(std::fabs(dt));
            if (l.elapsed >= l.duration - 1e-5f) {  // summed frame times land on the end
                l.current = l.next;
                l.time = l.nextTime;
                // The new state's start was already handled while it was blending in; leaving this
                // set could send its start events twice.
                l.entered = false;
                l.next = -1;
                // The old value belonged to the state just left. Using the new time for both ends
                // keeps the exit-time test from seeing a jump between two unrelated clocks.
                previous = l.time;
            }
        }
        if (l.next >= 0) continue;  // a running blend is not interrupted
        const AnimatorController::CompiledTransition* chosen = nullptr;
        // Any-state transitions go before the current state's own, and within a list the first
        // match wins. At most one transition starts per layer and Advance.
        for (const auto& t : layer.anyStateTransitions) {
            // Without this check, a condition that stays true would restart the current state
            // again and again.
            if (!t.canTransitionToSelf && (t.destination == l.current)) continue;
            if (ConditionsHold(t) && ExitTimeReached(t, layer.states[l.current], previous, l.time)) {
                chosen = &t;
                break;
            }
        }
        if (!chosen) {
            for (const auto& t : layer.states[l.current].transitions) {
                if (ConditionsHold(t) && ExitTimeReached(t, layer.states[l.current], previous, l.time)) {
                    chosen = &t;
                    break;
                }
            }
        }
        if (chosen) StartTransition(l, layer, *chosen);
    }
    Evaluate();
    SendEvents();
}

void Animator::Evaluate() {
    const std::vector<float>& defaults = bindings.Defaults();
    // Nothing is bound, so there is nothing to sample or write.
    if (defaults.empty()) return;
    const AnimatorController::Compiled& compiled = *compiledForm;
    result = defaults;
    for (std::size_t li = 0; li < compiled.layers.size(); ++li) {
        const AnimatorController::CompiledLayer& layer = compiled.layers[li];
        const LayerState& l = layerStates[li];
        if (layer.states.empty() || l.current < 0) continue;
        // Starting from the defaults means a property the current clip does not animate returns to
        // its bound value instead of keeping what another state left there.
        scratchA = defaults;
        const auto& cur = layer.states[l.current];
        if (cur.clip >= 0) bindings.Sample(cur.clip, compiled.clips[cur.clip]->LocalTime(l.time), scratchA.data());
        if (l.next >= 0) {
            scratchB = defaults;
            const auto& nxt = layer.states[l.next];
            if (nxt.clip >= 0)
                bindings.Sample(nxt.clip, compiled.clips[nxt.clip]->LocalTime(l.nextTime), scratchB.data());
            // Linear blend by elapsed share: 0.1 s into a 0.4 s blend gives 0.25, so values 2 and
            // 4 mix to 2.5.
            const float w = l.duration > 0.0f ? Mathf::Clamp01(l.elapsed / l.duration) : 1.0f;
            for (std::size_t i = 0; i < scratchA.size(); ++i) scratchA[i] += (scratchB[i] - scratchA[i]) * w;
        }
        if (li == 0) {
            // The base layer supplies the complete pose. Swapping avoids a copy, and scratchA is
            // refilled before its next use.
            result.swap(scratchA);
        } else {
            const float w = Mathf::Clamp01(l.weight);
            // Higher layers pull only the bindings their clips use towards their own value: 10
            // below and 20 here at weight 0.5 give 15. In a state without a clip, those bindings
            // are pulled towards the defaults.
            for (int b : layerBindings[li]) result[b] += (scratchA[b] - result[b]) * w;
        }
    }
    bindings.Apply(result.data());
}

void Animator::SendEvents() {
    if (pendingEvents.empty()) return;
    // Copies: a receiver may change the controller, which frees the clips the events belong to.
    struct Due {
        std::string clip;
        AnimationClip::Event event;
    };
    std::vector<Due> due;
    due.reserve(pendingEvents.size());
    for (const PendingEvent& p : pendingEvents) due.push_back(Due{p.clip->GetName(), *p.event});
    // Emptied before sending, so the queue holds no pointers into clips that a receiver may free.
    pendingEvents.clear();
    // A receiver may destroy this animator; the reference is tested before any member is used
    // again.
    Ref<Animator> self = this;
    for (const Due& d : due) {
        // Disabling the animator from a receiver drops the remaining events of this frame.
        if (!self || !IsActiveAndEnabled()) return;
        if (AnimationClip::SendEvent(GetGameObject(), d.event) > 0 || !self) continue;
        const std::string key = d.clip + "/" + d.event.functionName;
        // Warns once per clip and function, as a looping clip would otherwise repeat the message
        // on each pass.
        if (std::find(warnedEvents.begin(), warnedEvents.end(), key) != warnedEvents.end()) continue;
        warnedEvents.push_back(key);
        Log::Warning("Animation event {0} of clip {1} has no receiver on {2}", d.event.functionName, d.clip,
                     GetGameObject().GetName());
    }
}

void Animator::Update() {
    // Update and FixedUpdate test the mode in opposite ways, so only one of them advances the
    // animator and time is not counted twice.
    if (updateMode == UpdateMode::AnimatePhysics) return;
    Advance(updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void Animator::FixedUpdate() {
    if (updateMode == UpdateMode::AnimatePhysics) Advance(Time::deltaTime);
}

void Animator::OnEnable() {
    // The reset waits until re-enabling, so queries made while disabled can still report the state
    // the animator stopped in.
    if (resetOnEnable) {
        resetOnEnable = false;
        ResetToDefaults();
    }
}

void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable) resetOnEnable = true;
}

// ---- Direct control and queries ----------------------------------------------------------------

void Animator::PlayState(const std::string& stateName) { Play(stateName); }

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!Prepare()) return;
    // Prepare must have succeeded first, because PlayHash reads compiledForm without a check.
    if (!PlayHash(StringToHash(stateName), layer, normalizedTime, 0.0f))
        Log::Warning("Animator on {0}: no state {1} to play", GetGameObject().GetName(), stateName);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    if (!Prepare()) return;
    if (!PlayHash(stateNameHash, layer, normalizedTime, 0.0f))
        Log::Warning("Animator on {0}: no state {1} to play", GetGameObject().GetName(), stateNameHash);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer) {
    if (!Prepare()) return;
    // A negative time becomes zero, which PlayHash treats as an immediate cut.
    if (!PlayHash(StringToHash(stateName), layer, 0.0f, std::max(seconds, 0.0f)))
        Log::Warning("Animator on {0}: no state {1} to cross-fade to", GetGameObject().GetName(), stateName);
}

void Animator::CrossFade(const std::string& stateName, float normalizedDuration, int layer) {
    if (!Prepare()) return;
    const auto& compiled = *compiledForm;
    // A negative layer means a search through all layers, but the duration is then measured on
    // layer 0.
    const int li = layer < 0 ? 0 : layer;
    float seconds = normalizedDuration;
    // Turns the fraction into seconds: 0.25 of a 2 s current state is 0.5 s. If that layer has no
    // current state yet, the number is passed on unscaled.
    if (li < static_cast<int>(compiled.layers.size()) && layerStates[li].current >= 0)
        seconds *= StateLength(compiled.layers[li].states[layerStates[li].current]);
    CrossFadeInFixedTime(stateName, seconds, layer);
}

// Starts the first state whose short or full hash matches, searching layers in order when layer is
// negative, and returns false if none does. With blend time it sets up a cross-fade, otherwise it
// cuts.
bool Animator::PlayHash(int hash, int layer, float normalizedTime, float blendSeconds) {
    const auto& compiled = *compiledForm;
    for (std::size_t li = 0; li < compiled.layers.size(); ++li) {
        if (layer >= 0 && static_cast<int>(li) != layer) continue;
        const auto& states = compiled.layers[li].states;
        for (std::size_t si = 0; si < states.size(); ++si) {
            if (states[si].shortNameHash != hash && states[si].fullPathHash != hash) continue;
            LayerState& l = layerStates[li];
            const int state = static_cast<int>(si);
            // Negative infinity means that no start time was requested. Without a blend, a state
            // that is already playing then carries on undisturbed; otherwise the start becomes 0,
            // since infinity times the length would ruin the state's time.
            const bool keepGoing = std::isinf(normalizedTime) && normalizedTime < 0.0f;
            if (keepGoing && blendSeconds <= 0.0f && l.current == state && l.next < 0) return true;
            const double start = (keepGoing ? 0.0 : normalizedTime) * static_cast<double>(StateLength(states[si]));
            // A blend needs a state to start from, so a layer that has not run yet cuts instead. A
            // blend already under way is replaced: its target is dropped and the new blend starts
            // again from l.current.
            if (blendSeconds > 0.0f && l.current >= 0) {
                l.next = state;
                l.nextTime = start;
                l.nextEntered = true;
                l.elapsed = 0.0f;
                l.duration = blendSeconds;
            } else {
                l.current = state;
                l.time = start;
                l.entered = true;
                l.next = -1;
            }
            return true;
        }
    }
    return false;
}

// The layer and state indices are not checked here; callers pass valid ones.
Animator::StateInfo Animator::InfoOf(int layer, int state, double time) {
    StateInfo info;
    const auto& s = compiledForm->layers[layer].states[state];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.tagHash = s.tagHash;
    info.length = StateLength(s);
    // Whole loops stay in the number: 1.25 s into a 0.5 s state gives 2.5.
    info.normalizedTime = static_cast<float>(time / info.length);
    info.speed = StateSpeed(s);
    info.loop = s.clip >= 0 && compiledForm->clips[s.clip]->IsLooping();
    return info;
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!Prepare() || layer < 0 || layer >= static_cast<int>(layerStates.size())) return {};
    const auto& compiled = *compiledForm;
    if (compiled.layers[layer].states.empty()) return {};
    const LayerState& l = layerStates[layer];
    // Before the first Advance no state is current, so the default state is reported at time 0.
    if (l.current < 0) return InfoOf(layer, compiled.layers[layer].defaultState, 0.0);
    return InfoOf(layer, l.current, l.time);
}

Animator::StateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!Prepare() || layer < 0 || layer >= static_cast<int>(layerStates.size())) return {};
    const LayerState& l = layerStates[layer];
    // Outside a blend there is no next state, and a default-constructed info is returned.
    if (l.next < 0) return {};
    return InfoOf(layer, l.next, l.nextTime);
}

bool Animator::IsInTransition(int layer) {
    return Prepare() && layer >= 0 && layer < static_cast<int>(layerStates.size()) && layerStates[layer].next >= 0;
}

int Animator::LayerCount() { return Prepare() ? static_cast<int>(layerStates.size()) : 0; }

float Animator::GetLayerWeight(int layer) {
    return Prepare() && layer >= 0 && layer < static_cast<int>(layerStates.size()) ? layerStates[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is refused because Evaluate uses the base pose in full and ignores its weight.
    if (Prepare() && layer > 0 && layer < static_cast<int>(layerStates.size()))
        layerStates[layer].weight = Mathf::Clamp01(weight);
}

SKYSTILT_REGISTER_TYPE(Animator)

}  // namespace engine
