#pragma once
// Targets of authored animation events: vibrations through the haptic facade and one-shot sounds,
// either flat or at this object's position.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
}

class AnimatorEvents : public engine::Component {
    SKYSTILT_OBJECT(AnimatorEvents)
public:
    engine::Ref<engine::AudioClip> audioClip;
    std::vector<engine::Ref<engine::AudioClip>> audioClips;

    /// The 40 ms default vibration.
    void SimpleVibration();
    /// 0 light, 1 medium, 2 heavy impact; other values do nothing.
    void ImpactVibration(int id);
    /// 0 success, 1 warning, 2 failure; other values do nothing.
    void NotificationVibration(int id);

    void PlaySound();
    void PlaySpecificAudioClip(engine::AudioClip* clip);
    void PlaySoundFromArray(int id);
    void PlayRandomSound();
    void PlaySoundHere();
    void PlaySpecificAudioClipHere(engine::AudioClip* clip);
    void PlaySoundHereFromArray(int id);
    void PlayRandomSoundHere();

    static void Reflect(engine::Reflector<AnimatorEvents>& r);

private:
    engine::AudioClip* ClipAt(int id) const;
    void PlayFlat(engine::AudioClip* clip) const;
    void PlayHere(engine::AudioClip* clip) const;
};
