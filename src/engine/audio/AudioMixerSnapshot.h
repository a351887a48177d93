#pragma once
// A named set of mixer values; TransitionTo moves the mixer's groups to it over a time.
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioMixer;

class AudioMixerSnapshot final : public Object {
    SKYSTILT_OBJECT(AudioMixerSnapshot)
public:
    AudioMixerSnapshot() = default;

    AudioMixer* GetMixer() const { return mixer; }
    /// Moves every group value not taken over by SetFloat to this snapshot, linearly over `seconds`
    /// of the mixer's clock (0 or less: at once).
    void TransitionTo(float seconds);

    static void Reflect(Reflector<AudioMixerSnapshot>& r) {
        r.Method("TransitionTo", &AudioMixerSnapshot::TransitionTo);
    }

private:
    friend class AudioMixer;
    AudioMixer* mixer = nullptr;
    int index = 0;
};

}  // namespace engine
