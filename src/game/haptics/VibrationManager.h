#pragma once
// The device layer of the haptic service: turns haptic types and patterns into calls on the vibrator
// service, choosing the plain calls below API level 26 and the amplitude-controlled effects from 26 on.
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/haptics/HapticTypes.h"

class VibrationManager {
public:
    static constexpr std::int64_t LightDuration = 30;
    static constexpr std::int64_t MediumDuration = 40;
    static constexpr std::int64_t HeavyDuration = 80;
    static constexpr int LightAmplitude = 60;
    static constexpr int MediumAmplitude = 120;
    static constexpr int HeavyAmplitude = 255;
    static constexpr int DefaultAmplitude = 0;
    /// The last API level without VibrationEffect.
    static constexpr int LAST_API_WITHOUT_EFFECTS = 25;
    /// Longest pattern the service accepts; a longer one is a fault of its author, not a vibration.
    static constexpr std::size_t MAX_PATTERN_ENTRIES = 64;
    /// Longest single segment (ms) of a pattern.
    static constexpr std::int64_t MAX_SEGMENT_MS = 10000;

    static inline const std::vector<std::int64_t> _lightimpactPattern{0, LightDuration};
    static inline const std::vector<int> _lightimpactPatternAmplitude{0, LightAmplitude};
    static inline const std::vector<std::int64_t> _mediumimpactPattern{0, MediumDuration};
    static inline const std::vector<int> _mediumimpactPatternAmplitude{0, MediumAmplitude};
    static inline const std::vector<std::int64_t> _HeavyimpactPattern{0, HeavyDuration};
    static inline const std::vector<int> _HeavyimpactPatternAmplitude{0, HeavyAmplitude};
    static inline const std::vector<std::int64_t> _successPattern{0, LightDuration, LightDuration, HeavyDuration};
    static inline const std::vector<int> _successPatternAmplitude{0, LightAmplitude, 0, HeavyAmplitude};
    static inline const std::vector<std::int64_t> _warningPattern{0, HeavyDuration, LightDuration, MediumDuration};
    static inline const std::vector<int> _warningPatternAmplitude{0, HeavyAmplitude, 0, MediumAmplitude};
    static inline const std::vector<std::int64_t> _failurePattern{
        0, MediumDuration, LightDuration, MediumDuration, LightDuration, HeavyDuration, LightDuration, LightDuration};
    static inline const std::vector<int> _failurePatternAmplitude{0, MediumAmplitude, 0, MediumAmplitude,
                                                                  0, HeavyAmplitude,  0, LightAmplitude};

    static bool Android() { return true; }
    static bool iOS() { return false; }
    static bool HapticsSupported() { return false; }
    static int iOSSDKVersion() { return 0; }

    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    /// The Android rendering of the haptic type; values above HeavyImpact do nothing.
    static void Haptic(HapticTypes type, bool defaultToRegularVibrate);

    static void AndroidVibrate(std::int64_t milliseconds);
    static void AndroidVibrate(std::int64_t milliseconds, int amplitude);
    static void AndroidVibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<int>& amplitudes,
                               int repeat);
    static void AndroidCancelVibrations();

    /// The API level, parsed once per process from the operating-system description (the three characters
    /// after its first '-'); when that carries no number, the platform's SDK_INT constant.
    static int AndroidSDKVersion();
    /// The parse step of AndroidSDKVersion; -1 when the description carries no number.
    static int ParseSdkVersion(std::string_view operatingSystem);
    /// Forgets the cached API level (the simulated device changed).
    static void ResetSdkVersion() { _sdkVersion = -1; }

    /// Whether a pattern (and its amplitudes, when given) is one the device can play; logs one line when not.
    static bool PatternValid(const std::vector<std::int64_t>& pattern, const std::vector<int>* amplitudes, int repeat);

    /// x mapped linearly from [a, b] onto [c, d], unclamped.
    static float Remap(float x, float a, float b, float c, float d);

private:
    static inline int _sdkVersion = -1;
};
