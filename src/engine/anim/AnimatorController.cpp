/*
 * Loads an authored state machine document, turns its names into indices and hashes for playback,
 * and checks it for broken references. FromJson fills the authored lists through the Reflect
 * functions and the enum codecs. Lookups then go through GetCompiled, which has Compile rebuild
 * the indexed form when the edit counter or the referenced clip assets have changed. Compile is
 * lenient: it logs most broken references and skips the part or falls back, while Validate reads
 * the authored lists directly and stops at the first problem.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The counter is shared by all controllers and the first stamp is 1, so compiles of different
// controllers in one run get different stamps, and none equals the 0 of a Compiled that was never
// built.
uint64_t NextCompileStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}

// Accepts a number equal to a listed value, or a string spelled exactly like a listed name, case
// included. Anything else, such as 2 for a ParameterType, is reported to the context and leaves
// `out` untouched, so the value it held before stays.
template <class E>
bool ReadNamedEnum(const Json& v, E& out, ReadContext& ctx, std::initializer_list<std::pair<const char*, E>> names) {
    if (v.is_number_integer()) {
        const int n = v.get<int>();
        for (const auto& [name, value] : names) {
            if (static_cast<int>(value) == n) {
                out = value;
                return true;
            }
        }
    } else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        for (const auto& [name, value] : names) {
            if (s == name) {
                out = value;
                return true;
            }
        }
    }
    ctx.Problem("unknown value " + v.dump());
    return false;
}

}  // namespace

void FieldCodec<AnimatorController::ParameterType>::Read(const Json& v, AnimatorController::ParameterType& out,
                                                         ReadContext& ctx) {
    using T = AnimatorController::ParameterType;
    ReadNamedEnum(v, out, ctx, {{"Float", T::Float}, {"Int", T::Int}, {"Bool", T::Bool}, {"Trigger", T::Trigger}});
}

void FieldCodec<AnimatorController::ConditionMode>::Read(const Json& v, AnimatorController::ConditionMode& out,
                                                         ReadContext& ctx) {
    using M = AnimatorController::ConditionMode;
    ReadNamedEnum(v, out, ctx,
                  {{"If", M::If},
                   {"IfNot", M::IfNot},
                   {"Greater", M::Greater},
                   {"Less", M::Less},
                   {"Equals", M::Equals},
                   {"NotEqual", M::NotEqual}});
}

// The strings here and in the Reflect functions below are the keys used in documents. Changing one
// breaks existing documents, while a member can be renamed freely.
void AnimatorController::Parameter::Reflect(Reflector<Parameter>& r) {
    r.Field("name", &Parameter::name);
    r.Field("type", &Parameter::type);
    r.Field("defaultFloat", &Parameter::defaultFloat);
    r.Field("defaultInt", &Parameter::defaultInt);
    r.Field("defaultBool", &Parameter::defaultBool);
}

void AnimatorController::Condition::Reflect(Reflector<Condition>& r) {
    r.Field("mode", &Condition::mode);
    r.Field("parameter", &Condition::parameter);
    r.Field("threshold", &Condition::threshold);
}

void AnimatorController::Transition::Reflect(Reflector<Transition>& r) {
    r.Field("destination", &Transition::destination);
    r.Field("conditions", &Transition::conditions);
    r.Field("hasExitTime", &Transition::hasExitTime);
    r.Field("exitTime", &Transition::exitTime);
    r.Field("hasFixedDuration", &Transition::hasFixedDuration);
    r.Field("duration", &Transition::duration);
    r.Field("offset", &Transition::offset);
    r.Field("canTransitionToSelf", &Transition::canTransitionToSelf);
}

void AnimatorController::State::Reflect(Reflector<State>& r) {
    r.Field("name", &State::name);
    r.Field("motion", &State::motion);
    r.Field("speed", &State::speed);
    r.Field("speedParameter", &State::speedParameter);
    r.Field("cycleOffset", &State::cycleOffset);
    r.Field("tag", &State::tag);
    r.Field("transitions", &State::transitions);
}

void AnimatorController::Layer::Reflect(Reflector<Layer>& r) {
    r.Field("name", &Layer::name);
    r.Field("weight", &Layer::weight);
    r.Field("defaultState", &Layer::defaultState);
    r.Field("states", &Layer::states);
    r.Field("anyStateTransitions", &Layer::anyStateTransitions);
}

void AnimatorController::Clip::Reflect(Reflector<Clip>& r) {
    r.Field("name", &Clip::name);
    r.Field("length", &Clip::length);
    r.Field("loop", &Clip::loop);
    r.Field("tracks", &Clip::tracks);
    r.Field("events", &Clip::events);
}

// The compiled form and the clips it owns are left out because Compile derives them from these
// four lists.
void AnimatorController::Reflect(Reflector<AnimatorController>& r) {
    r.Base<DataAsset>();
    r.Field("parameters", &AnimatorController::parameters);
    r.Field("layers", &AnimatorController::layers);
    r.Field("clips", &AnimatorController::clips);
    r.Field("clipAssets", &AnimatorController::clipAssets);
}

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& name) {
    auto controller = std::make_unique<AnimatorController>();
    controller->SetName(name);
    // The caller gets a named but empty controller here, not null, so a failed load shows only in
    // the log.
    if (!doc.is_object()) {
        Log::Error("Animator controller {0}: expected a JSON object", name);
        return controller;
    }
    detail::LoggingReadContext ctx("Animator controller " + name);
    controller->GetTypeInfo()->ReadFields(controller.get(), doc, ctx);
    controller->MarkChanged();
    return controller;
}

// Folds the version and handle index of each referenced clip into one number, so that editing a
// clip or pointing a reference at another one shows up as a difference. Multiplying after each xor
// makes the order count too. An empty reference contributes 7, so a clip that goes away or arrives
// later also alters the result.
uint64_t AnimatorController::AssetVersions() const {
    uint64_t h = 1469598103934665603ull;
    for (const Ref<AnimationClip>& r : clipAssets) {
        const AnimationClip* c = r.Get();
        h = (h ^ (c ? c->Version() * 31 + c->HandleIndex() : 7)) * 1099511628211ull;
    }
    return h;
}

const AnimatorController::Compiled& AnimatorController::GetCompiled() {
    // `version` starts at 1 and `compiledVersion` at 0, so the first call compiles. Later rebuilds
    // replace the contents behind the returned reference, so indices and pointers taken from it
    // must be fetched again afterwards.
    if (compiledVersion != version || compiledAssetVersions != AssetVersions()) Compile();
    return compiled;
}

// May trigger a rebuild through GetCompiled. The index refers to the compiled parameters, which
// can be fewer than the authored ones: with "A", an empty name and "B", the result for "B" is 1,
// not 2.
int AnimatorController::FindParameter(int hash) {
    const Compiled& c = GetCompiled();
    for (std::size_t i = 0; i < c.parameters.size(); ++i)
        if (c.parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

void AnimatorController::Compile() {
    // Both keys are recorded before the build, so a controller with problems still counts as
    // compiled and its warnings appear once per rebuild rather than at every lookup.
    compiledVersion = version;
    compiledAssetVersions = AssetVersions();
    compiled = Compiled{};
    compiled.version = NextCompileStamp();
    const std::string& me = GetName();

    for (const Parameter& p : parameters) {
        const int hash = Animator::StringToHash(p.name);
        // Comparing hashes rather than names keeps lookup by hash unambiguous. The first parameter
        // with a hash wins, and a different name that happens to share it is skipped as well.
        bool repeated = std::any_of(compiled.parameters.begin(), compiled.parameters.end(),
                                    [hash](const CompiledParameter& q) { return q.hash == hash; });
        if (p.name.empty() || repeated) {
            Log::Warning("Animator controller {0}: parameter \"{1}\" is empty or repeated; skipped", me, p.name);
            continue;
        }
        // Every type is stored as a float: a true Bool becomes 1, an Int is converted, and a
        // Trigger starts unset at 0 whatever defaults it was given.
        float value = p.type == ParameterType::Float  ? p.defaultFloat
                      : p.type == ParameterType::Int  ? static_cast<float>(p.defaultInt)
                      : p.type == ParameterType::Bool ? (p.defaultBool ? 1.0f : 0.0f)
                                                      : 0.0f;
        compiled.parameters.push_back(CompiledParameter{p.name, hash, p.type, value});
    }

    // Destroys the inline clips of the previous build, so pointers to them kept elsewhere end
    // here. The compiled clip list was already emptied above.
    ownedClips.clear();
    std::vector<std::string> clipNames;
    for (const Clip& c : clips) {
        auto clip = std::make_unique<AnimationClip>();
        clip->SetName(c.name);
        clip->length = c.length;
        clip->loop = c.loop;
        clip->tracks = c.tracks;
        clip->events = c.events;
        // The raw pointer stays valid when `ownedClips` grows, because the vector moves only the
        // owning pointers and not the clips.
        compiled.clips.push_back(clip.get());
        clipNames.push_back(c.name);
        ownedClips.push_back(std::move(clip));
    }
    // `clipNames` and `compiled.clips` must grow together, since a position in one is used as an
    // index into the other. Empty references are therefore left out of both. Inline clips come
    // first and win over assets of the same name.
    for (const Ref<AnimationClip>& r : clipAssets) {
        if (AnimationClip* c = r.Get()) {
            compiled.clips.push_back(c);
            clipNames.push_back(c->GetName());
        }
    }
    auto clipIndex = [&clipNames](const std::string& n) {
        auto it = std::find(clipNames.begin(), clipNames.end(), n);
        return it == clipNames.end() ? -1 : static_cast<int>(it - clipNames.begin());
    };
    auto paramIndex = [this](const std::string& n) {
        const int hash = Animator::StringToHash(n);
        for (std::size_t i = 0; i < compiled.parameters.size(); ++i)
            if (compiled.parameters[i].hash == hash) return static_cast<int>(i);
        return -1;
    };

    for (const Layer& l : layers) {
        CompiledLayer cl;
        cl.name = l.name;
        cl.weight = l.weight;
        // No state is skipped, even one with an unknown clip, so compiled and authored states
        // share the same indices. The transition pass below relies on that.
        for (const State& s : l.states) {
            CompiledState cs;
            cs.name = s.name;
            cs.shortNameHash = Animator::StringToHash(s.name);
            // For example, state "Run" in layer "Base Layer" is hashed as "Base Layer.Run".
            cs.fullPathHash = Animator::StringToHash(l.name + "." + s.name);
            cs.tagHash = Animator::StringToHash(s.tag);
            cs.clip = s.motion.empty() ? -1 : clipIndex(s.motion);
            if (!s.motion.empty() && cs.clip < 0)
                Log::Warning("Animator controller {0}: state {1} plays unknown clip {2}", me, s.name, s.motion);
            cs.speed = s.speed;
            // An unknown parameter name gives -1 as well, the same as having no speed parameter.
            cs.speedParameter = s.speedParameter.empty() ? -1 : paramIndex(s.speedParameter);
            cs.cycleOffset = s.cycleOffset;
            cl.states.push_back(std::move(cs));
        }
        auto stateIndex = [&cl](const std::string& n) {
            for (std::size_t i = 0; i < cl.states.size(); ++i)
                if (cl.states[i].name == n) return static_cast<int>(i);
            return -1;
        };
        // Appends the usable transitions of `in` to `out` in authored order. One with an unknown
        // destination is dropped, so positions in `out` may differ from those in `in`.
        auto compileTransitions = [&](const std::vector<Transition>& in, std::vector<CompiledTransition>& out,
                                      const std::string& from) {
            for (const Transition& t : in) {
                CompiledTransition ct;
                ct.destination = stateIndex(t.destination);
                if (ct.destination < 0) {
                    Log::Warning("Animator controller {0}: transition from {1} to unknown state {2}; skipped", me, from,
                                 t.destination);
                    continue;
                }
                for (const Condition& c : t.conditions) {
                    // A condition on an unknown parameter is kept with index -1. Dropping it would
                    // loosen the transition, or leave it with no conditions at all. Code that
                    // evaluates conditions must check for -1 before indexing.
                    CompiledCondition cc{c.mode, paramIndex(c.parameter), c.threshold};
                    if (cc.parameter < 0)
                        Log::Warning("Animator controller {0}: transition from {1} tests unknown parameter {2}", me,
                                     from, c.parameter);
                    ct.conditions.push_back(cc);
                }
                ct.hasExitTime = t.hasExitTime;
                ct.exitTime = t.exitTime;
                ct.hasFixedDuration = t.hasFixedDuration;
                // A negative duration, such as -0.5, becomes 0, so later code can count on a blend
                // time that is not below zero.
                ct.duration = std::max(0.0f, t.duration);
                ct.offset = t.offset;
                ct.canTransitionToSelf = t.canTransitionToSelf;
                out.push_back(std::move(ct));
            }
        };
        // Runs after all states of the layer are in place, so a transition can lead to a state
        // listed later. The state list no longer grows here, which keeps the references passed as
        // `out` valid.
        for (std::size_t i = 0; i < l.states.size(); ++i)
            compileTransitions(l.states[i].transitions, cl.states[i].transitions, l.states[i].name);
        compileTransitions(l.anyStateTransitions, cl.anyStateTransitions, "Any State");
        // An empty name selects the first state. A layer without states also ends up with 0, so
        // the index must be checked against the state count before use.
        cl.defaultState = l.defaultState.empty() ? 0 : stateIndex(l.defaultState);
        if (cl.defaultState < 0) {
            Log::Warning("Animator controller {0}: layer {1} has unknown default state {2}", me, l.name,
                         l.defaultState);
            cl.defaultState = 0;
        }
        compiled.layers.push_back(std::move(cl));
    }
}

// Works on names alone and never compiles, so it can run on lists that were just edited. `problem`
// is written only when the result is false.
bool AnimatorController::Validate(std::string& problem) {
    std::vector<std::string> names;
    for (const Parameter& p : parameters) names.push_back(p.name);
    auto hasParam = [&names](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    std::vector<std::string> clipNames;
    for (const Clip& c : clips) clipNames.push_back(c.name);
    for (const Ref<AnimationClip>& r : clipAssets)
        if (r) clipNames.push_back(r->GetName());
    for (const Layer& l : layers) {
        auto hasState = [&l](const std::string& n) {
            return std::any_of(l.states.begin(), l.states.end(), [&n](const State& s) { return s.name == n; });
        };
        if (!l.defaultState.empty() && !hasState(l.defaultState)) {
            problem = "layer " + l.name + " has unknown default state " + l.defaultState;
            return false;
        }
        auto check = [&](const std::vector<Transition>& ts, const std::string& from) {
            for (const Transition& t : ts) {
                if (!hasState(t.destination)) {
                    problem = "transition from " + from + " leads to unknown state " + t.destination;
                    return false;
                }
                // With neither conditions nor an exit time, nothing would say when the transition
                // may fire. Since `hasExitTime` defaults to false, a transition that gives only a
                // destination fails here, although Compile accepts it.
                if (t.conditions.empty() && !t.hasExitTime) {
                    problem =
                        "transition from " + from + " to " + t.destination + " has neither conditions nor exit time";
                    return false;
                }
                for (const Condition& c : t.conditions) {
                    if (!hasParam(c.parameter)) {
                        problem = "transition from " + from + " tests unknown parameter " + c.parameter;
                        return false;
                    }
                }
            }
            return true;
        };
        for (const State& s : l.states) {
            // An empty motion is allowed and means a state without a clip.
            if (!s.motion.empty() && std::find(clipNames.begin(), clipNames.end(), s.motion) == clipNames.end()) {
                problem = "state " + s.name + " plays unknown clip " + s.motion;
                return false;
            }
            if (!check(s.transitions, s.name)) return false;
        }
        if (!check(l.anyStateTransitions, "Any State")) return false;
    }
    return true;
}

SKYSTILT_REGISTER_TYPE(AnimatorController)

}  // namespace engine
