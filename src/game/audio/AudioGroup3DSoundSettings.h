#pragma once
// 3D parameters an audio group gives its sounds.
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflect.h"

struct AudioGroup3DSoundSettings {
    using RolloffMode = engine::AudioSource::RolloffMode;

    float dopplerLevel = 1.0f;
    /// Degrees.
    float spread = 0.0f;
    RolloffMode volumeRolloff = RolloffMode::Logarithmic;
    /// World units.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    AudioGroup3DSoundSettings() = default;
    AudioGroup3DSoundSettings(float dopplerLevel, float spread, RolloffMode volumeRolloff, float minDistance,
                              float maxDistance)
        : dopplerLevel(dopplerLevel),
          spread(spread),
          volumeRolloff(volumeRolloff),
          minDistance(minDistance),
          maxDistance(maxDistance) {}

    /// Writes the five values to a source.
    void ApplyTo(engine::AudioSource& source) const;

    static void Reflect(engine::Reflector<AudioGroup3DSoundSettings>& r);
};
