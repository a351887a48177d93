#include "game/camera/CameraShakeImpactData.h"

bool CameraShakeImpactData::Validate(std::string& problem) {
    if (power < 0.0f || power > 1.0f) {
        problem = "power must lie in 0..1";
        return false;
    }
    const int h = static_cast<int>(haptic);
    if (h < static_cast<int>(HapticTypes::Selection) || h > static_cast<int>(HapticTypes::None)) {
        problem = "haptic is not a haptic type";
        return false;
    }
    return true;
}

void CameraShakeImpactData::Reflect(engine::Reflector<CameraShakeImpactData>& r) {
    r.Base<engine::DataAsset>();
    r.Field("power", &CameraShakeImpactData::power);
    r.Field("frequency", &CameraShakeImpactData::frequency);
    r.Field("decay", &CameraShakeImpactData::decay);
    r.Field("positionMagnitude", &CameraShakeImpactData::positionMagnitude);
    r.Field("rotationMagnitude", &CameraShakeImpactData::rotationMagnitude);
    r.Field("haptic", &CameraShakeImpactData::haptic);
}

SKYSTILT_REGISTER_TYPE(CameraShakeImpactData)
