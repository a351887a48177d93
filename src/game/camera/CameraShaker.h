#pragma once
// Trauma-driven camera shake. Impacts raise one trauma value in [0, 1]; while it is above zero a shake job
// samples Perlin noise on up to three translation and three rotation axes, scaled by trauma, and trauma
// decays every frame (scaled time); at zero the offsets ease back to rest. The camera system adds
// shakePosition and multiplies shakeRotation onto the real camera every fixed step.
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"

class CameraShakeImpactData;

class CameraShaker : public engine::Component {
    SKYSTILT_OBJECT(CameraShaker)
public:
    static constexpr float VECTOR_EQUALITY_TOLERANCE = 0.001f;
    /// Floor added to trauma in its decay, so trauma reaches zero in finite time.
    static constexpr float DURATION_DECAY = 0.3f;
    /// Exponent of trauma in the noise speed.
    static constexpr float FREQUENCY_DECAY = 0.3f;
    static constexpr float TRANSLATION_X_SEED = 100.0f;
    static constexpr float TRANSLATION_Y_SEED = 200.0f;
    static constexpr float TRANSLATION_Z_SEED = 300.0f;
    static constexpr float ROTATION_X_SEED = 400.0f;
    static constexpr float ROTATION_Y_SEED = 500.0f;
    static constexpr float ROTATION_Z_SEED = 600.0f;
    static constexpr float MAX_SAMPLING_START = 1000.0f;

    float frequency = 30.0f;
    float translationMasterMagnitude = 1.0f;
    bool translateAxisX = true;
    bool translateAxisY = true;
    bool translateAxisZ = false;
    float translateAxisXMultiplier = 1.0f;
    float translateAxisYMultiplier = 1.0f;
    float translateAxisZMultiplier = 1.0f;
    /// Degrees.
    float rotationMasterMagnitude = 15.0f;
    bool rotateAxisX = true;
    bool rotateAxisY = true;
    bool rotateAxisZ = true;
    float rotateAxisXMultiplier = 1.0f;
    float rotateAxisYMultiplier = 1.0f;
    float rotateAxisZMultiplier = 1.0f;
    float decay = 2.0f;
    /// Authored trauma applied before the first frame when above 0.
    float initialTrauma = 0.0f;

    /// Output offsets read by the camera system.
    engine::Vector3 shakePosition;
    engine::Quaternion shakeRotation;

    void Start() override;

    /// Adds the preset's power to the trauma, then copies the preset's parameters and plays its haptic.
    void AddTrauma(const CameraShakeImpactData* impactData);
    /// Applies the preset's power as the new trauma, unless `onlyWhenLower` is set and the trauma is already at
    /// or above it; then copies the preset's parameters and, with `useHaptics`, plays its haptic.
    void SetTrauma(const CameraShakeImpactData* impactData, bool onlyWhenLower, bool useHaptics);

    float Trauma() const { return trauma; }
    /// Applies `value` (clamped to [0, 1]) as the new trauma, starting the shake job when needed.
    void SetTraumaValue(float value) { OnNewTrauma(value); }
    bool IsShakeJobRunning() const { return shakeJobRunning; }
    bool CanShake() const;

    /// Every axis differs by at most VECTOR_EQUALITY_TOLERANCE.
    static bool ApproximatelyEqual(const engine::Vector3& a, const engine::Vector3& b);

    static void Reflect(engine::Reflector<CameraShaker>& r);

private:
    void OnNewTrauma(float value);
    void SetImpactData(const CameraShakeImpactData& impactData, bool useHaptics);
    float GetPerlin(float seed) const;
    engine::Sequence ShakeJob();

    float trauma = 0.0f;
    engine::Vector3 originalPosition;
    engine::Quaternion originalRotation;
    bool shakeJobRunning = false;
    float sharedSamplingPoint = 0.0f;
};
