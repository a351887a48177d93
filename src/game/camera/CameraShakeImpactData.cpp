/*
 * Reaches the shaker through the camera system to try a preset out, checks the preset's values and
 * lists its members for reflection.
 */
#include "game/camera/CameraShakeImpactData.h"

#include "game/camera/CameraShaker.h"
#include "game/camera/CameraSystem.h"

namespace {

// Null when there is no camera system or it gives no shaker; both test methods then do nothing.
CameraShaker* SceneShaker() {
    CameraSystem* cameras = CameraSystem::instance.Get();
    return cameras ? cameras->Shaker() : nullptr;
}

}  // namespace

// Trauma already present counts: 0.7 plus a power of 0.5 ends at the clamp, 1.
void CameraShakeImpactData::AddShakeTest() {
    if (CameraShaker* shaker = SceneShaker()) shaker->AddTrauma(this);
}

// With onlyWhenLower false, the preset's power replaces even a higher trauma.
void CameraShakeImpactData::SetShakeTest() {
    if (CameraShaker* shaker = SceneShaker()) shaker->SetTrauma(this, false, true);
}

bool CameraShakeImpactData::Validate(std::string& problem) {
    if (power < 0.0f || power > 1.0f) {
        problem = "power must lie in 0..1";
        return false;
    }
    // The range test needs Selection to stay the lowest enumerator and None the highest.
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
    r.Method("AddShakeTest", &CameraShakeImpactData::AddShakeTest);
    r.Method("SetShakeTest", &CameraShakeImpactData::SetShakeTest);
}

SKYSTILT_REGISTER_TYPE(CameraShakeImpactData)
