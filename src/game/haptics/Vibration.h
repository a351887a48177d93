#pragma once
// The game-facing haptic facade. Every operation that makes the device vibrate first checks the global
// switch, which mirrors the player's vibration setting; only Cancel ignores it.
#include <cstdint>
#include <vector>

#include "engine/core/Curve.h"
#include "game/haptics/HapticTypes.h"
#include "game/haptics/IosTapticFeedback.h"

namespace engine {
class Component;
}

class Vibration {
public:
    /// A delay, then on/off pairs; flattened by ToPattern into delay, on, off, on, off, ...
    struct VibrationPattern {
        std::int64_t delay = 0;
        std::vector<std::int64_t> milliseconds;
        std::vector<std::int64_t> sleep;
        int repeatIndex = -1;

        VibrationPattern(std::int64_t delay, std::int64_t milliseconds, std::int64_t sleep, int repeatIndex);
        VibrationPattern(std::int64_t delay, std::vector<std::int64_t> milliseconds, std::vector<std::int64_t> sleep,
                         int repeatIndex);
        std::vector<std::int64_t> ToPattern() const;
        int RepeatIndex() const { return repeatIndex; }
    };

    static inline bool enabled = true;

    /// The default vibration (40 ms).
    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    /// Plays the haptic type on the device; nothing for HapticTypes::None.
    static void Vibrate(HapticTypes hapticType, bool defaultToRegulariOSVibrate);
    /// Plays the pattern's on/off timings; a malformed pattern is refused with one log line.
    static void Vibrate(const VibrationPattern& vibrationPattern);
    static void Impact(IosTapticFeedback::ImpactFeedback index);
    static void Notification(IosTapticFeedback::NotificationFeedback index);
    static void SelectionUpdate();

    /// The delayed forms check the switch when called; the vibration after `delay` seconds of game time,
    /// run as a sequence on `host`, goes through the checking operations again.
    static void VibrateDelayed(float delay, engine::Component& host);
    static void VibrateDelayed(std::int64_t vibrationMilliseconds, float delay, engine::Component& host);
    static void VibrateDelayed(HapticTypes hapticType, float delay, engine::Component& host,
                               bool defaultToRegulariOSVibrate);

    /// Starts the transient-haptic loop on `host` when `useAndroid`; the transient haptic itself has no
    /// device rendering, so nothing is felt. A missing curve samples as 0.5.
    static void ContinuousHpaticWithCurve(float duration, const engine::Curve* intensityCurve, float sharpness,
                                          engine::Component& host, float updateInterval, bool useAndroid);
    static void ContinuousHpaticWithCurve(float duration, float intensity, const engine::Curve* sharpnessCurve,
                                          engine::Component& host, float updateInterval, bool useAndroid);
    static void ContinuousHpaticWithCurve(float duration, const engine::Curve* intensityCurve,
                                          const engine::Curve* sharpnessCurve, engine::Component& host,
                                          float updateInterval, bool useAndroid);

    static void Cancel();

    static void ContinuousHaptic(float intensity, float sharpness, float duration);
    static void TransientHaptic(float intensity, float sharpness);
    static void UpdateContinuousHaptic(float intensity, float sharpness);
    static void CreateOneShot(std::int64_t milliseconds, int amplitude);
    static void CreateOneShot(std::int64_t milliseconds);
    static void BasicVibrate(std::int64_t milliseconds);
    static void BasicVibrate(const VibrationPattern& pattern);
    static void CreateWaveform(const VibrationPattern& pattern);
    static void CreateWaveform(const VibrationPattern& pattern, const std::vector<int>& amplitudes);
};
