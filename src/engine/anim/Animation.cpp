#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace engine {

void Animation::Reflect(Reflector<Animation>& r) {
    r.Base<Component>();
    r.Field("clip", &Animation::clip);
    r.Field("clips", &Animation::clips);
    r.Field("playAutomatically", &Animation::playAutomatically);
    r.Field("wrapMode", &Animation::wrapMode);
    r.Field("useUnscaledTime", &Animation::useUnscaledTime);
    r.Field("speed", &Animation::speed);
    r.Method("Play", &Animation::PlayDefault);
    r.Method("PlayClip", &Animation::PlayNamed);
    r.Method("Stop", &Animation::Stop);
    r.Method("Rewind", &Animation::Rewind);
}

AnimationClip* Animation::FindClip(const std::string& clipName) const {
    if (AnimationClip* c = clip.Get(); c && c->GetName() == clipName) return c;
    for (const Ref<AnimationClip>& r : clips)
        if (AnimationClip* c = r.Get(); c && c->GetName() == clipName) return c;
    return nullptr;
}

AnimationClip::WrapMode Animation::EffectiveWrap(const AnimationClip& c) const {
    if (wrapMode != AnimationClip::WrapMode::Default) return wrapMode;
    if (c.wrapMode != AnimationClip::WrapMode::Default) return c.wrapMode;
    return c.loop ? AnimationClip::WrapMode::Loop : AnimationClip::WrapMode::Once;
}

bool Animation::Start(AnimationClip* c) {
    if (!c) return false;
    if (playing && current.Get() == c) return true;
    if (current.Get() != c || boundVersion != c->Version()) {
        current = c;
        boundVersion = c->Version();
        bindings.Bind(GetGameObject(), {c});
        values = bindings.Defaults();
    }
    time = 0.0;
    entered = true;
    playing = true;
    return true;
}

bool Animation::Play() {
    AnimationClip* c = clip.Get();
    if (!c) {
        Log::Warning("Animation on {0} has no default clip to play", GetGameObject().GetName());
        return false;
    }
    return Start(c);
}

bool Animation::Play(const std::string& clipName) {
    AnimationClip* c = FindClip(clipName);
    if (!c) {
        Log::Warning("Animation on {0} has no clip named {1}", GetGameObject().GetName(), clipName);
        return false;
    }
    return Start(c);
}

void Animation::Stop() {
    playing = false;
    time = 0.0;
}

void Animation::Rewind() {
    time = 0.0;
    entered = true;
}

bool Animation::IsPlaying(const std::string& clipName) const {
    const AnimationClip* c = current.Get();
    return playing && c && c->GetName() == clipName;
}

void Animation::SetTime(float seconds) { time = std::max(0.0f, seconds); }

void Animation::OnEnable() {
    if (playAutomatically && clip) {
        playing = false;
        Play();
    }
}

void Animation::OnDisable() { playing = false; }

void Animation::Update() { Advance(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void Animation::Advance(float deltaSeconds) {
    AnimationClip* c = current.Get();
    if (!playing || !c) return;
    if (boundVersion != c->Version()) {
        boundVersion = c->Version();
        bindings.Bind(GetGameObject(), {c});
        values = bindings.Defaults();
    }
    const double previous = time;
    time += static_cast<double>(deltaSeconds) * speed;
    const AnimationClip::WrapMode wrap = EffectiveWrap(*c);
    const double len = c->Length();
    const bool ends = wrap == AnimationClip::WrapMode::Once && time >= len;
    const bool loops = wrap == AnimationClip::WrapMode::Loop || wrap == AnimationClip::WrapMode::PingPong;
    float local = static_cast<float>(std::clamp(time, 0.0, len));
    if (wrap == AnimationClip::WrapMode::PingPong && len > 0.0)
        local = Mathf::PingPong(static_cast<float>(time), static_cast<float>(len));
    else if (loops && len > 0.0)
        local = static_cast<float>(time - std::floor(time / len) * len);

    std::vector<const AnimationClip::Event*> crossed;
    if (time >= previous) c->CollectEvents(previous, time, entered, loops, crossed);
    entered = false;
    bindings.Sample(0, local, values.data());
    bindings.Apply(values.data());
    if (ends) playing = false;

    if (crossed.empty()) return;
    std::vector<AnimationClip::Event> due;
    for (const AnimationClip::Event* e : crossed) due.push_back(*e);
    Ref<Animation> self = this;
    for (const AnimationClip::Event& e : due) {
        if (!self || !IsActiveAndEnabled()) return;
        AnimationClip::SendEvent(GetGameObject(), e);
    }
}

SKYSTILT_REGISTER_TYPE(Animation)

}  // namespace engine
