/*
 * Turns game events into haptic types and hands them to the Vibration facade, whose static switch
 * decides whether the player feels them. Awake publishes the instance, Start loads the switch from
 * the save, and Update repeats a light impact while the rail-grinding flag is set. SetEnabled
 * changes that same switch in memory and writes nothing to the save here.
 */
#include "game/haptics/VibrationEffects.h"

#include "engine/core/Time.h"
#include "game/flow/Save.h"
#include "game/haptics/Vibration.h"

bool VibrationEffects::Enabled() { return Vibration::enabled; }

void VibrationEffects::SetEnabled(bool enabled) { Vibration::enabled = enabled; }

void VibrationEffects::Awake() { instance = this; }

// Overwrites any value SetEnabled stored earlier, so the settings have to be loaded before this
// component starts.
void VibrationEffects::Start() { Vibration::enabled = Save::settingsData.vibrationsEnabled; }

void VibrationEffects::Update() {
    const float now = static_cast<float>(engine::Time::time);
    // The due time is kept while grinding is off. A grind that begins after it has passed ticks on
    // its first frame; one that resumes sooner waits out the remainder.
    if (!isRailGrindingEnabled || now < nextRailGrindingTime) return;
    RailGrindingStep();
    // Counted from the current frame, not from the missed due time, so a slow frame causes no
    // burst of catch-up ticks. With a period of 0.15, a tick due at 10.15 but run at 10.17 puts
    // the next at 10.32.
    nextRailGrindingTime = now + railGrindingPeriodicity;
}

void VibrationEffects::UiClickFeedback() { Vibration::Vibrate(HapticTypes::LightImpact, false); }

void VibrationEffects::CollectibleCollected() { Vibration::Vibrate(HapticTypes::LightImpact, false); }

void VibrationEffects::PoleVaultingStart() { Vibration::Vibrate(HapticTypes::LightImpact, false); }

void VibrationEffects::CurrencyParticlesCoin() { Vibration::Vibrate(HapticTypes::LightImpact, false); }

void VibrationEffects::LevelComplete() { Vibration::Vibrate(HapticTypes::Success, false); }

void VibrationEffects::GameOver() { Vibration::Vibrate(HapticTypes::Failure, false); }

void VibrationEffects::RailGrindingStep() { Vibration::Vibrate(HapticTypes::LightImpact, false); }

void VibrationEffects::Vibrate(HapticTypes hapticType) {
    if (hapticType == HapticTypes::None) return;
    Vibration::Vibrate(hapticType, false);
}

void VibrationEffects::SetRailGrindingEnabled(bool enabled) { isRailGrindingEnabled = enabled; }

void VibrationEffects::Reflect(engine::Reflector<VibrationEffects>& r) {
    r.Base<engine::Component>();
    r.Field("railGrindingPeriodicity", &VibrationEffects::railGrindingPeriodicity);
    r.Method("UiClickFeedback", &VibrationEffects::UiClickFeedback);
    r.Method("CollectibleCollected", &VibrationEffects::CollectibleCollected);
    r.Method("PoleVaultingStart", &VibrationEffects::PoleVaultingStart);
    r.Method("CurrencyParticlesCoin", &VibrationEffects::CurrencyParticlesCoin);
    r.Method("LevelComplete", &VibrationEffects::LevelComplete);
    r.Method("GameOver", &VibrationEffects::GameOver);
    r.Method("RailGrindingStep", &VibrationEffects::RailGrindingStep);
    r.Method("SetRailGrindingEnabled", &VibrationEffects::SetRailGrindingEnabled);
}

SKYSTILT_REGISTER_TYPE(VibrationEffects)
