/*
 * Plays haptic types, single durations and on/off patterns through NativeBridge. Haptic picks a
 * timing and amplitude table, the pattern overloads pass it through PatternValid, and the API
 * level then selects the plain or the effect call. That level is read on first use and kept in
 * _sdkVersion, where -1 means not yet known, until ResetSdkVersion clears it.
 */
#include "game/haptics/VibrationManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/NativeBridge.h"

void VibrationManager::Vibrate() { AndroidVibrate(MediumDuration); }

void VibrationManager::Vibrate(std::int64_t milliseconds) { AndroidVibrate(milliseconds); }

void VibrationManager::Haptic(HapticTypes type, bool defaultToRegularVibrate) {
    (void)defaultToRegularVibrate;  // iOS only
    // Selection is a single pulse and skips the pattern check; the other listed types play a table
    // once, as a repeat of -1 means no loop. A type without a case plays nothing.
    switch (type) {
        case HapticTypes::Selection:
            AndroidVibrate(LightDuration, LightAmplitude);
            break;
        case HapticTypes::Success:
            AndroidVibrate(_successPattern, _successPatternAmplitude, -1);
            break;
        case HapticTypes::Warning:
            AndroidVibrate(_warningPattern, _warningPatternAmplitude, -1);
            break;
        case HapticTypes::Failure:
            AndroidVibrate(_failurePattern, _failurePatternAmplitude, -1);
            break;
        case HapticTypes::LightImpact:
            AndroidVibrate(_lightimpactPattern, _lightimpactPatternAmplitude, -1);
            break;
        case HapticTypes::MediumImpact:
            AndroidVibrate(_mediumimpactPattern, _mediumimpactPatternAmplitude, -1);
            break;
        case HapticTypes::HeavyImpact:
            AndroidVibrate(_HeavyimpactPattern, _HeavyimpactPatternAmplitude, -1);
            break;
        default:
            break;
    }
}

void VibrationManager::AndroidVibrate(std::int64_t milliseconds) { engine::NativeBridge::Vibrate(milliseconds); }

void VibrationManager::AndroidVibrate(std::int64_t milliseconds, int amplitude) {
    // VibrationEffect arrived with API level 26, so up to 25 the amplitude is dropped and just the
    // duration is played.
    if (AndroidSDKVersion() <= LAST_API_WITHOUT_EFFECTS) {
        AndroidVibrate(milliseconds);
        return;
    }
    engine::NativeBridge::VibrateOneShot(milliseconds, amplitude);
}

void VibrationManager::AndroidVibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    if (!PatternValid(pattern, nullptr, repeat)) return;
    if (AndroidSDKVersion() <= LAST_API_WITHOUT_EFFECTS)
        engine::NativeBridge::VibratePattern(pattern, repeat);
    else
        engine::NativeBridge::VibrateWaveform(pattern, {}, repeat);
}

void VibrationManager::AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<int>& amplitudes,
                                      int repeat) {
    // The amplitudes are checked before the API level is looked at, so a mismatched list is
    // refused even on devices where the plain call would ignore it.
    if (!PatternValid(pattern, &amplitudes, repeat)) return;
    if (AndroidSDKVersion() <= LAST_API_WITHOUT_EFFECTS)
        engine::NativeBridge::VibratePattern(pattern, repeat);
    else
        engine::NativeBridge::VibrateWaveform(pattern, amplitudes, repeat);
}

void VibrationManager::AndroidCancelVibrations() { engine::NativeBridge::CancelVibration(); }

int VibrationManager::ParseSdkVersion(std::string_view operatingSystem) {
    const std::size_t dash = operatingSystem.find('-');
    if (dash == std::string_view::npos) return -1;
    // Takes at most three characters, enough for a three-digit level; trimming then removes what a
    // shorter one drags in. "API-33 (x)" yields "33 ", then 33. A dash at the very end yields an
    // empty view, which from_chars rejects.
    std::string_view digits = operatingSystem.substr(dash + 1, 3);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) digits.remove_prefix(1);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) digits.remove_suffix(1);
    int value = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the whole trimmed text, so "3a" is refused instead of being read as 3.
    // The sign test catches a doubled dash: "--33" leaves "-33", which parses but is no API level.
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 0) return -1;
    return value;
}

int VibrationManager::AndroidSDKVersion() {
    if (_sdkVersion != -1) return _sdkVersion;
    _sdkVersion = ParseSdkVersion(engine::NativeBridge::OperatingSystemDescription());
    if (_sdkVersion == -1) {
        // Falling back to 0 rather than -1 matters twice: 0 counts as known, so the lookup and the
        // warning are not repeated on each call, and it lies below 26, so the plain vibrator calls
        // are used.
        _sdkVersion = engine::NativeBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT").value_or(0);
        engine::Log::Warning("Vibration: no API level in the operating-system description; using SDK_INT {0}",
                             _sdkVersion);
    }
    return _sdkVersion;
}

bool VibrationManager::PatternValid(const std::vector<std::int64_t>& pattern, const std::vector<int>* amplitudes,
                                    int repeat) {
    const char* fault = nullptr;
    // The first fault found is the one logged, and the order carries weight: the empty test
    // protects begin() + 1, and the size limit comes before the cast to int. Entry 0 is the delay,
    // so {40} is refused while {0, 30} passes. With two entries the repeat index may be -1, 0 or
    // 1.
    if (pattern.empty())
        fault = "it is empty";
    else if (pattern.size() > MAX_PATTERN_ENTRIES)
        fault = "it has too many entries";
    else if (std::any_of(pattern.begin(), pattern.end(), [](std::int64_t t) { return t < 0 || t > MAX_SEGMENT_MS; }))
        fault = "a duration is negative or too long";
    else if (pattern.size() == 1 ||
             std::none_of(pattern.begin() + 1, pattern.end(), [](std::int64_t t) { return t > 0; }))
        fault = "no segment after the delay has a duration";
    else if (amplitudes != nullptr && amplitudes->size() != pattern.size())
        fault = "the amplitude list does not match the timings";
    else if (amplitudes != nullptr &&
             std::any_of(amplitudes->begin(), amplitudes->end(), [](int a) { return a < 0 || a > 255; }))
        fault = "an amplitude is outside 0..255";
    else if (repeat < -1 || repeat >= static_cast<int>(pattern.size()))
        fault = "the repeat index is outside the pattern";
    if (fault == nullptr) return true;
    engine::Log::Error("Vibration pattern refused ({0} entries): {1}", pattern.size(), fault);
    return false;
}

// a and b must differ, since their difference is the divisor. Remap(5, 0, 10, 0, 1) gives 0.5, and
// x = 15 gives 1.5 because nothing is clamped.
float VibrationManager::Remap(float x, float a, float b, float c, float d) { return c + (x - a) * (d - c) / (b - a); }

namespace {
// Registers a callback that puts the cached level back to -1, so the next AndroidSDKVersion call
// reads the system description again.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "VibrationManager",
                                                      [] { VibrationManager::ResetSdkVersion(); });
}  // namespace
