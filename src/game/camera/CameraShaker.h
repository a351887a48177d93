#pragma once
// Trauma-driven camera shake. Impacts raise one trauma value in [0, 1]; the shake job that turns it into
// offsets is not built yet, so for now the shaker records trauma and the preset's parameters.
#include "engine/core/Component.h"

class CameraShakeImpactData;

class CameraShaker : public engine::Component {
    SKYSTILT_OBJECT(CameraShaker)
public:
    float frequency = 30.0f;
    float translationMasterMagnitude = 1.0f;
    float rotationMasterMagnitude = 15.0f;
    float decay = 2.0f;

    /// Applies the preset's power as the new trauma, unless `onlyWhenLower` is set and the trauma is already at
    /// or above it; then copies the preset's parameters and, with `useHaptics`, plays its haptic.
    void SetTrauma(const CameraShakeImpactData* impactData, bool onlyWhenLower, bool useHaptics);

    float Trauma() const { return trauma; }

    static void Reflect(engine::Reflector<CameraShaker>& r);

private:
    void OnNewTrauma(float value);
    void SetImpactData(const CameraShakeImpactData& impactData, bool useHaptics);

    float trauma = 0.0f;
};
