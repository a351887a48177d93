#include "game/camera/CameraShaker.h"

#include "engine/core/Mathf.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/haptics/VibrationEffects.h"

void CameraShaker::SetTrauma(const CameraShakeImpactData* impactData, bool onlyWhenLower, bool useHaptics) {
    if (impactData == nullptr || !impactData->IsAlive()) return;
    if (onlyWhenLower && trauma >= impactData->power) return;
    OnNewTrauma(impactData->power);
    SetImpactData(*impactData, useHaptics);
}

void CameraShaker::OnNewTrauma(float value) { trauma = engine::Mathf::Clamp(value, 0.0f, 1.0f); }

void CameraShaker::SetImpactData(const CameraShakeImpactData& impactData, bool useHaptics) {
    frequency = impactData.frequency;
    decay = impactData.decay;
    translationMasterMagnitude = impactData.positionMagnitude;
    rotationMasterMagnitude = impactData.rotationMagnitude;
    if (useHaptics)
        if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->Vibrate(impactData.haptic);
}

void CameraShaker::Reflect(engine::Reflector<CameraShaker>& r) {
    r.Base<engine::Component>();
    r.Field("frequency", &CameraShaker::frequency);
    r.Field("translationMasterMagnitude", &CameraShaker::translationMasterMagnitude);
    r.Field("rotationMasterMagnitude", &CameraShaker::rotationMasterMagnitude);
    r.Field("decay", &CameraShaker::decay);
}

SKYSTILT_REGISTER_TYPE(CameraShaker)
