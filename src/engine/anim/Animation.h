#pragma once
// Legacy animation: plays one clip at a time on this object, without a state machine. The clip
// loops, ping-pongs, clamps or plays once according to the wrap mode (the component's, else the
// clip's, else `loop`); a clip played once ends on its last frame and stops. Events fire as with
// Animator. Only the playing clip's properties are written.
#include <string>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Animation final : public Component {
    SKYSTILT_OBJECT(Animation)
public:
    /// The default clip.
    Ref<AnimationClip> clip;
    /// More clips that Play(name) can pick by name.
    std::vector<Ref<AnimationClip>> clips;
    bool playAutomatically = true;
    AnimationClip::WrapMode wrapMode = AnimationClip::WrapMode::Default;
    bool useUnscaledTime = false;
    float speed = 1.0f;

    /// Plays the default clip; a clip already playing carries on. False when there is no clip.
    bool Play();
    /// Plays the clip of that name (the default clip or one of `clips`); false when there is none.
    bool Play(const std::string& clipName);
    void Stop();
    /// Starts the current clip again from its first frame.
    void Rewind();
    bool IsPlaying() const { return playing; }
    bool IsPlaying(const std::string& clipName) const;
    /// Seconds into the playing clip.
    float GetTime() const { return static_cast<float>(time); }
    void SetTime(float seconds);
    AnimationClip* CurrentClip() const { return current.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// Advances by `deltaSeconds` (before `speed`) and writes the pose; what Update does each frame.
    void Advance(float deltaSeconds);

    static void Reflect(Reflector<Animation>& r);

private:
    AnimationClip* FindClip(const std::string& clipName) const;
    bool Start(AnimationClip* c);
    AnimationClip::WrapMode EffectiveWrap(const AnimationClip& c) const;
    void PlayDefault() { Play(); }
    void PlayNamed(const std::string& clipName) { Play(clipName); }

    Ref<AnimationClip> current;
    uint64_t boundVersion = 0;
    AnimationBindings bindings;
    std::vector<float> values;
    double time = 0.0;
    bool entered = true;
    bool playing = false;
};

}  // namespace engine
