#include "engine/anim/AnimationBindings.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/anim/IAnimatableProperty.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

struct TransformProperty {
    const char* prefix;
    int kind;  // 0 position, 1 euler, 2 scale
};
constexpr TransformProperty TRANSFORM_PROPERTIES[] = {
    {"localPosition.", 0},      {"m_LocalPosition.", 0},       {"localEulerAngles.", 1}, {"localEulerAnglesRaw.", 1},
    {"m_LocalEulerAngles.", 1}, {"localEulerAnglesBaked.", 1}, {"localScale.", 2},       {"m_LocalScale.", 2},
};

int MemberIndex(const std::string& member) {
    if (member.size() != 1) return -1;
    switch (member[0]) {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            return -1;
    }
}

bool TypeMatches(const Component& c, const std::string& type) {
    for (const TypeInfo* t = c.GetTypeInfo(); t; t = t->Base())
        if (t->Name() == type) return true;
    return false;
}

float NormalizedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

detail::LoggingReadContext& WriteBackContext() {
    static detail::LoggingReadContext ctx("Animated property");
    return ctx;
}

}  // namespace

void AnimationBindings::Clear() {
    bindings.clear();
    targets.clear();
    clipTracks.clear();
    defaults.clear();
    bound = false;
}

void AnimationBindings::Bind(GameObject& root, const std::vector<const AnimationClip*>& clips) {
    Clear();
    bound = true;
    clipTracks.resize(clips.size());
    for (std::size_t c = 0; c < clips.size(); ++c) {
        if (!clips[c]) continue;
        for (const AnimationClip::Track& track : clips[c]->PreparedTracks()) {
            int b = Resolve(root, track, clips[c]->GetName());
            clipTracks[c].push_back(ClipTrack{b, &track.curve});
        }
    }
    defaults.resize(bindings.size());
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        defaults[i] = ReadDefault(bindings[i]);
        bindings[i].last = defaults[i];
    }
}

int AnimationBindings::Resolve(GameObject& root, const AnimationClip::Track& track, const std::string& clipName) {
    std::string key = track.path + "|" + track.type + "|" + track.property;
    for (std::size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].key == key) return static_cast<int>(i);
    Binding b;
    b.key = key;
    bindings.push_back(b);
    const int index = static_cast<int>(bindings.size() - 1);
    Binding& out = bindings.back();

    Transform* t = track.path.empty() ? &root.GetTransform() : root.GetTransform().Find(track.path);
    if (!t) {
        Log::Warning("Animation clip {0}: no object at path \"{1}\" below {2}", clipName, track.path, root.GetName());
        return index;
    }
    GameObject& go = t->GetGameObject();
    out.object = &go;

    if (track.type.empty() || track.type == "Transform") {
        for (const TransformProperty& p : TRANSFORM_PROPERTIES) {
            const std::size_t n = std::strlen(p.prefix);
            if (track.property.compare(0, n, p.prefix) != 0) continue;
            const int axis = MemberIndex(track.property.substr(n));
            if (axis < 0 || axis > 2) break;
            int target = -1;
            for (std::size_t i = 0; i < targets.size(); ++i)
                if (targets[i].transform.Get() == t) target = static_cast<int>(i);
            if (target < 0) {
                TransformTarget tt;
                tt.transform = t;
                Vector3 e = t->GetLocalEulerAngles();
                tt.euler = {NormalizedAngle(e.x), NormalizedAngle(e.y), NormalizedAngle(e.z)};
                targets.push_back(tt);
                target = static_cast<int>(targets.size() - 1);
            }
            out.kind = p.kind == 0 ? Kind::Position : (p.kind == 1 ? Kind::Euler : Kind::Scale);
            out.axis = axis;
            out.target = target;
            return index;
        }
    }
    if ((track.type.empty() || track.type == "GameObject") &&
        (track.property == "active" || track.property == "m_IsActive")) {
        out.kind = Kind::Active;
        return index;
    }

    for (const auto& owned : go.Components()) {
        Component* c = owned.get();
        if (!c || !c->IsAlive()) continue;
        if (!track.type.empty() && !TypeMatches(*c, track.type)) continue;
        if (auto* animatable = dynamic_cast<IAnimatableProperty*>(c)) {
            int id = animatable->FindAnimatableProperty(track.property);
            if (id >= 0) {
                out.kind = Kind::Custom;
                out.component = c;
                out.custom = animatable;
                out.customId = id;
                return index;
            }
        }
        const TypeInfo* type = c->GetTypeInfo();
        if (!type || !type->toSelf) continue;
        std::string field = track.property;
        int member = -1;
        if (auto dot = field.rfind('.'); dot != std::string::npos) {
            member = MemberIndex(field.substr(dot + 1));
            if (member < 0) continue;
            field.resize(dot);
        }
        const FieldInfo* info = type->FindField(field);
        if (!info && field.size() > 2 && field.compare(0, 2, "m_") == 0) {
            // Serialized spelling: m_Color -> color.
            std::string plain = field.substr(2);
            plain[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(plain[0])));
            info = type->FindField(plain);
        }
        if (!info) continue;
        out.kind = Kind::Reflected;
        out.component = c;
        out.field = info;
        out.axis = member;
        return index;
    }
    Log::Warning("Animation clip {0}: {1} has no animatable {2}{3}{4}", clipName, go.GetName(), track.type,
                 track.type.empty() ? "" : ".", track.property);
    return index;
}

float AnimationBindings::ReadDefault(Binding& b) {
    switch (b.kind) {
        case Kind::Position:
            return targets[b.target].transform->GetLocalPosition()[b.axis];
        case Kind::Euler:
            return targets[b.target].euler[b.axis];
        case Kind::Scale:
            return targets[b.target].transform->GetLocalScale()[b.axis];
        case Kind::Active:
            return b.object && b.object->ActiveSelf() ? 1.0f : 0.0f;
        case Kind::Custom:
            return b.custom->GetAnimatableProperty(b.customId);
        case Kind::Reflected: {
            Component* c = b.component.Get();
            detail::NullWriteContext ctx;
            Json v = b.field->write(c->GetTypeInfo()->toSelf(c), ctx);
            if (b.axis < 0 && v.is_number()) return v.get<float>();
            if (b.axis >= 0 && v.is_array() && static_cast<int>(v.size()) > b.axis && v[b.axis].is_number())
                return v[b.axis].get<float>();
            Log::Warning("Animated property {0} is not a number", b.key);
            b.kind = Kind::Missing;
            return 0.0f;
        }
        case Kind::Missing:
            break;
    }
    return 0.0f;
}

void AnimationBindings::Sample(std::size_t clipIndex, float time, float* values) const {
    if (clipIndex >= clipTracks.size()) return;
    for (const ClipTrack& t : clipTracks[clipIndex]) values[t.binding] = t.curve->Evaluate(time);
}

void AnimationBindings::Apply(const float* values) {
    // Transform channels are gathered per transform and written once.
    struct Pending {
        Vector3 position, euler, scale;
        bool hasPosition = false, hasEuler = false, hasScale = false;
    };
    thread_local std::vector<Pending> pending;
    pending.assign(targets.size(), Pending{});
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        Binding& b = bindings[i];
        const float v = values[i];
        switch (b.kind) {
            case Kind::Position: {
                Pending& p = pending[b.target];
                if (!p.hasPosition) {
                    Transform* t = targets[b.target].transform.Get();
                    if (!t) break;
                    p.position = t->GetLocalPosition();
                    p.hasPosition = true;
                }
                p.position[b.axis] = v;
                break;
            }
            case Kind::Euler: {
                Pending& p = pending[b.target];
                if (!p.hasEuler) {
                    p.euler = targets[b.target].euler;
                    p.hasEuler = true;
                }
                p.euler[b.axis] = v;
                break;
            }
            case Kind::Scale: {
                Pending& p = pending[b.target];
                if (!p.hasScale) {
                    Transform* t = targets[b.target].transform.Get();
                    if (!t) break;
                    p.scale = t->GetLocalScale();
                    p.hasScale = true;
                }
                p.scale[b.axis] = v;
                break;
            }
            case Kind::Custom:
                if (b.component && (!b.written || b.last != v)) {
                    b.custom->SetAnimatableProperty(b.customId, v);
                    b.last = v;
                    b.written = true;
                }
                break;
            case Kind::Reflected:
                if (Component* c = b.component.Get(); c && (!b.written || b.last != v)) {
                    void* self = c->GetTypeInfo()->toSelf(c);
                    detail::NullWriteContext wctx;
                    Json j = b.field->write(self, wctx);
                    if (b.axis < 0)
                        j = v;
                    else if (j.is_array() && static_cast<int>(j.size()) > b.axis)
                        j[b.axis] = v;
                    b.field->read(self, j, WriteBackContext());
                    b.last = v;
                    b.written = true;
                }
                break;
            case Kind::Active:
            case Kind::Missing:
                break;
        }
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Transform* t = targets[i].transform.Get();
        const Pending& p = pending[i];
        if (!t) continue;
        if (p.hasPosition && !(p.position == t->GetLocalPosition())) t->SetLocalPosition(p.position);
        if (p.hasScale && !(p.scale == t->GetLocalScale())) t->SetLocalScale(p.scale);
        if (p.hasEuler && !(p.euler == targets[i].euler)) {
            t->SetLocalEulerAngles(p.euler);
            targets[i].euler = p.euler;
        }
    }
    // Activation last: it runs OnEnable / OnDisable, which may change anything, so gather first.
    std::vector<std::pair<Ref<GameObject>, bool>> activations;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        if (b.kind != Kind::Active) continue;
        GameObject* go = b.object.Get();
        const bool active = values[i] > 0.5f;
        if (go && go->ActiveSelf() != active) activations.emplace_back(go, active);
    }
    for (auto& [go, active] : activations)
        if (GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace engine
