#include "game/haptics/VibrationEffects.h"

#include "game/flow/Save.h"
#include "game/haptics/Vibration.h"

void VibrationEffects::Awake() { instance = this; }

void VibrationEffects::Start() { Vibration::enabled = Save::settingsData.vibrationsEnabled; }

void VibrationEffects::LevelComplete() { Vibration::Vibrate(HapticTypes::Success, false); }

void VibrationEffects::GameOver() { Vibration::Vibrate(HapticTypes::Failure, false); }

void VibrationEffects::UiClickFeedback() { Vibration::Vibrate(HapticTypes::LightImpact, false); }

void VibrationEffects::Vibrate(HapticTypes hapticType) {
    if (hapticType == HapticTypes::None) return;
    Vibration::Vibrate(hapticType, false);
}

void VibrationEffects::Reflect(engine::Reflector<VibrationEffects>& r) {
    r.Base<engine::Component>();
    r.Method("LevelComplete", &VibrationEffects::LevelComplete);
    r.Method("GameOver", &VibrationEffects::GameOver);
    r.Method("UiClickFeedback", &VibrationEffects::UiClickFeedback);
}

SKYSTILT_REGISTER_TYPE(VibrationEffects)
