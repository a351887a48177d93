/*
 * Turns impacts into a decaying noise offset for the camera. Every change of trauma goes through
 * OnNewTrauma, which clamps it and starts ShakeJob if none is running; a job already running
 * simply picks the new value up on its next frame. The job writes shakePosition and shakeRotation
 * relative to the rest values taken in Start, and clears shakeJobRunning once it is back at rest.
 * Presets overwrite the shaker's own frequency, decay and magnitudes, so the last impact decides
 * how the rest of the shake feels.
 */
#include "game/camera/CameraShaker.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/haptics/VibrationEffects.h"

namespace {

// The offset grows linearly with trauma: noise 0.5, magnitude 15, trauma 0.6 and multiplier 1 give
// 4.5. An axis that is off, or whose multiplier is not above zero, stays still.
float AxisOffset(bool on, float multiplier, float noise, float magnitude, float trauma) {
    return on && multiplier > 0.0f ? noise * magnitude * trauma * multiplier : 0.0f;
}

}  // namespace

// The rest values must be taken before any trauma is applied, since the job adds its noise to them
// and eases back to them.
void CameraShaker::Start() {
    originalPosition = shakePosition;
    originalRotation = shakeRotation;
    if (initialTrauma > 0.0f) OnNewTrauma(initialTrauma);
}

void CameraShaker::AddTrauma(const CameraShakeImpactData* impactData) {
    if (impactData == nullptr || !impactData->IsAlive()) return;
    OnNewTrauma(trauma + impactData->power);
    SetImpactData(*impactData, true);
}

void CameraShaker::SetTrauma(const CameraShakeImpactData* impactData, bool onlyWhenLower, bool useHaptics) {
    if (impactData == nullptr || !impactData->IsAlive()) return;
    // Equality counts as high enough: at trauma 0.6 a preset of power 0.6 changes nothing and
    // plays no haptic.
    if (onlyWhenLower && trauma >= impactData->power) return;
    OnNewTrauma(impactData->power);
    SetImpactData(*impactData, useHaptics);
}

void CameraShaker::OnNewTrauma(float value) {
    trauma = engine::Mathf::Clamp(value, 0.0f, 1.0f);
    // The shakeJobRunning test keeps to one job at a time; two would both write the offsets and
    // both run the trauma down.
    if (trauma > 0.0f && !shakeJobRunning && CanShake() && GetGameObject().ActiveInHierarchy())
        engine::StartSequence(*this, ShakeJob());
}

// A running job reads these four values every frame, so a preset that arrives mid-shake takes
// effect without a restart.
void CameraShaker::SetImpactData(const CameraShakeImpactData& impactData, bool useHaptics) {
    frequency = impactData.frequency;
    decay = impactData.decay;
    translationMasterMagnitude = impactData.positionMagnitude;
    rotationMasterMagnitude = impactData.rotationMagnitude;
    if (useHaptics)
        if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->Vibrate(impactData.haptic);
}

// True when at least one axis is switched on with a positive multiplier and its group's master
// magnitude is positive too; otherwise a job would only produce zero offsets.
bool CameraShaker::CanShake() const {
    const bool translation =
        ((translateAxisX && translateAxisXMultiplier > 0.0f) || (translateAxisY && translateAxisYMultiplier > 0.0f) ||
         (translateAxisZ && translateAxisZMultiplier > 0.0f)) &&
        translationMasterMagnitude > 0.0f;
    const bool rotation =
        ((rotateAxisX && rotateAxisXMultiplier > 0.0f) || (rotateAxisY && rotateAxisYMultiplier > 0.0f) ||
         (rotateAxisZ && rotateAxisZMultiplier > 0.0f)) &&
        rotationMasterMagnitude > 0.0f;
    return translation || rotation;
}

bool CameraShaker::ApproximatelyEqual(const engine::Vector3& a, const engine::Vector3& b) {
    return std::fabs(a.x - b.x) <= VECTOR_EQUALITY_TOLERANCE && std::fabs(a.y - b.y) <= VECTOR_EQUALITY_TOLERANCE &&
           std::fabs(a.z - b.z) <= VECTOR_EQUALITY_TOLERANCE;
}

// Maps noise from 0..1 to -1..1, so 0.75 becomes 0.5 and the shake swings to both sides of rest.
// The seed picks a separate line through the noise for each axis, which lets the axes move
// differently while sharing one sampling point.
float CameraShaker::GetPerlin(float seed) const {
    return (engine::Mathf::PerlinNoise(seed, sharedSamplingPoint) - 0.5f) * 2.0f;
}

engine::Sequence CameraShaker::ShakeJob() {
    shakeJobRunning = true;
    // Both choices are made once and hold for the whole job, while magnitudes and multipliers are
    // read again every frame.
    const bool translate = translationMasterMagnitude > 0.0f && (translateAxisX || translateAxisY || translateAxisZ);
    const bool rotate = rotationMasterMagnitude > 0.0f && (rotateAxisX || rotateAxisY || rotateAxisZ);
    // A random start keeps successive shakes from repeating the same movement.
    sharedSamplingPoint = engine::Random::Shared().Range(0.0f, MAX_SAMPLING_START);
    while (true) {
        while (trauma > 0.0f) {
            const float dt = engine::Time::deltaTime;
            // Stronger trauma runs through the noise faster: at trauma 0.5 and frequency 30 the
            // point moves about 0.81 * 30 = 24 units a second.
            sharedSamplingPoint += dt * std::pow(trauma, FREQUENCY_DECAY) * frequency;
            if (translate) {
                const float m = translationMasterMagnitude;
                const engine::Vector3 offset{
                    AxisOffset(translateAxisX, translateAxisXMultiplier, GetPerlin(TRANSLATION_X_SEED), m, trauma),
                    AxisOffset(translateAxisY, translateAxisYMultiplier, GetPerlin(TRANSLATION_Y_SEED), m, trauma),
                    AxisOffset(translateAxisZ, translateAxisZMultiplier, GetPerlin(TRANSLATION_Z_SEED), m, trauma)};
                shakePosition = offset + originalPosition;
            }
            if (rotate) {
                const float m = rotationMasterMagnitude;
                const engine::Vector3 offset{
                    AxisOffset(rotateAxisX, rotateAxisXMultiplier, GetPerlin(ROTATION_X_SEED), m, trauma),
                    AxisOffset(rotateAxisY, rotateAxisYMultiplier, GetPerlin(ROTATION_Y_SEED), m, trauma),
                    AxisOffset(rotateAxisZ, rotateAxisZMultiplier, GetPerlin(ROTATION_Z_SEED), m, trauma)};
                // The noise angles are applied on top of the rest rotation, not the previous
                // frame's, so errors do not build up.
                shakeRotation = engine::Quaternion::Euler(offset) * originalRotation;
            }
            // With decay 2 and a frame of 0.02 s, trauma 1 falls to 1 - 0.02 * 2 * 1.3 = 0.948.
            // Near zero the floor of 0.3 still takes off about 0.012 a frame, and the clamp stops
            // it at exactly 0, which ends the loop.
            trauma = engine::Mathf::Clamp(trauma - dt * decay * (trauma + DURATION_DECAY), 0.0f, 1.0f);
            co_await engine::NextFrame{};
        }
        // Back to rest, unless a new impact arrives on the way.
        while (trauma <= 0.0f) {
            // Within the tolerance both offsets are set to their exact rest values, so no
            // remainder is carried into the next shake. Clearing the flag lets the next impact
            // start a new job.
            if (ApproximatelyEqual(shakePosition, originalPosition)) {
                shakePosition = originalPosition;
                shakeRotation = originalRotation;
                shakeJobRunning = false;
                co_return;
            }
            // The master magnitudes serve as return speeds here: units a second for the position,
            // degrees a second for the rotation.
            const float dt = engine::Time::deltaTime;
            if (translate)
                shakePosition =
                    engine::Vector3::MoveTowards(shakePosition, originalPosition, translationMasterMagnitude * dt);
            if (rotate)
                shakeRotation =
                    engine::Quaternion::RotateTowards(shakeRotation, originalRotation, rotationMasterMagnitude * dt);
            co_await engine::NextFrame{};
        }
    }
}

// Lists the authored settings; trauma, the rest values and the output offsets are runtime state
// and stay out.
void CameraShaker::Reflect(engine::Reflector<CameraShaker>& r) {
    r.Base<engine::Component>();
    r.Field("frequency", &CameraShaker::frequency);
    r.Field("translationMasterMagnitude", &CameraShaker::translationMasterMagnitude);
    r.Field("translateAxisX", &CameraShaker::translateAxisX);
    r.Field("translateAxisY", &CameraShaker::translateAxisY);
    r.Field("translateAxisZ", &CameraShaker::translateAxisZ);
    r.Field("translateAxisXMultiplier", &CameraShaker::translateAxisXMultiplier);
    r.Field("translateAxisYMultiplier", &CameraShaker::translateAxisYMultiplier);
    r.Field("translateAxisZMultiplier", &CameraShaker::translateAxisZMultiplier);
    r.Field("rotationMasterMagnitude", &CameraShaker::rotationMasterMagnitude);
    r.Field("rotateAxisX", &CameraShaker::rotateAxisX);
    r.Field("rotateAxisY", &CameraShaker::rotateAxisY);
    r.Field("rotateAxisZ", &CameraShaker::rotateAxisZ);
    r.Field("rotateAxisXMultiplier", &CameraShaker::rotateAxisXMultiplier);
    r.Field("rotateAxisYMultiplier", &CameraShaker::rotateAxisYMultiplier);
    r.Field("rotateAxisZMultiplier", &CameraShaker::rotateAxisZMultiplier);
    r.Field("decay", &CameraShaker::decay);
    r.Field("initialTrauma", &CameraShaker::initialTrauma);
    r.Method("SetTraumaValue", &CameraShaker::SetTraumaValue);
}

SKYSTILT_REGISTER_TYPE(CameraShaker)
