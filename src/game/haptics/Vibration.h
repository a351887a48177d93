#pragma once
// The game-facing haptic facade. Every vibration first checks the global switch, which mirrors the
// player's vibration setting.
#include "game/haptics/HapticTypes.h"

class Vibration {
public:
    static inline bool enabled = true;

    /// Plays the haptic type on the device; nothing while `enabled` is false or for HapticTypes::None.
    static void Vibrate(HapticTypes hapticType, bool defaultToRegulariOSVibrate);
};
