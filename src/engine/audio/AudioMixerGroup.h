#pragma once
// One group of an audio mixer: a volume in decibels and a low-pass cutoff in hertz, applied to
// every source routed to it and to its child groups. Owned by its AudioMixer.
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
    SKYSTILT_OBJECT(AudioMixerGroup)
public:
    AudioMixerGroup() = default;

    AudioMixer* GetMixer() const { return mixer; }
    AudioMixerGroup* GetParent() const { return parent; }
    /// Current volume in decibels (-80 is silent) and low-pass cutoff in hertz.
    float Volume() const { return volume; }
    float LowPassCutoff() const { return lowPass; }
    /// Linear gain of this group times all its parents (0 when any is at -80 dB or below).
    float EffectiveGain() const;
    /// High-frequency gain of the low-pass filters on the way to the root (1 = unfiltered).
    float EffectiveLowPassHF() const;

    static void Reflect(Reflector<AudioMixerGroup>&) {}

private:
    friend class AudioMixer;
    AudioMixer* mixer = nullptr;
    AudioMixerGroup* parent = nullptr;
    int index = 0;
    float volume = 0.0f;
    float lowPass = 22000.0f;
    float effectiveGain = 1.0f;
    float effectiveHF = 1.0f;
};

}  // namespace engine
