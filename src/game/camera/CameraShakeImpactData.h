#pragma once
// An impact preset for the camera shaker, with the haptic it plays.
#include "engine/assets/DataAsset.h"
#include "game/haptics/HapticTypes.h"

class CameraShakeImpactData : public engine::DataAsset {
    SKYSTILT_OBJECT(CameraShakeImpactData)
public:
    /// Trauma the impact sets or adds.
    float power = 0.0f;
    /// Noise speed at full trauma.
    float frequency = 30.0f;
    float decay = 2.0f;
    /// Translation amplitude at trauma 1, world units.
    float positionMagnitude = 1.0f;
    /// Rotation amplitude at trauma 1, degrees.
    float rotationMagnitude = 15.0f;
    HapticTypes haptic = HapticTypes::Selection;

    float Power() const { return power; }
    float Frequency() const { return frequency; }
    float Decay() const { return decay; }
    float PositionMagnitude() const { return positionMagnitude; }
    float RotationMagnitude() const { return rotationMagnitude; }
    HapticTypes Haptic() const { return haptic; }

    /// Apply the preset to the scene's shaker (debug tools): through AddTrauma, or through SetTrauma
    /// with haptics.
    void AddShakeTest();
    void SetShakeTest();

    bool Validate(std::string& problem) override;

    static void Reflect(engine::Reflector<CameraShakeImpactData>& r);
};
