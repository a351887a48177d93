#include "game/haptics/Vibration.h"

#include "engine/platform/NativeBridge.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr std::int64_t LIGHT_DURATION = 30;
constexpr std::int64_t MEDIUM_DURATION = 40;
constexpr std::int64_t HEAVY_DURATION = 80;
constexpr int LIGHT_AMPLITUDE = 60;
constexpr int MEDIUM_AMPLITUDE = 120;
constexpr int HEAVY_AMPLITUDE = 255;
constexpr int LAST_API_WITHOUT_EFFECTS = 25;

struct Waveform {
    std::vector<std::int64_t> timings;
    std::vector<int> amplitudes;
};

std::optional<Waveform> WaveformOf(HapticTypes type) {
    switch (type) {
        case HapticTypes::LightImpact:
            return Waveform{{0, LIGHT_DURATION}, {0, LIGHT_AMPLITUDE}};
        case HapticTypes::MediumImpact:
            return Waveform{{0, MEDIUM_DURATION}, {0, MEDIUM_AMPLITUDE}};
        case HapticTypes::HeavyImpact:
            return Waveform{{0, HEAVY_DURATION}, {0, HEAVY_AMPLITUDE}};
        case HapticTypes::Success:
            return Waveform{{0, LIGHT_DURATION, LIGHT_DURATION, HEAVY_DURATION},
                            {0, LIGHT_AMPLITUDE, 0, HEAVY_AMPLITUDE}};
        case HapticTypes::Warning:
            return Waveform{{0, HEAVY_DURATION, LIGHT_DURATION, MEDIUM_DURATION},
                            {0, HEAVY_AMPLITUDE, 0, MEDIUM_AMPLITUDE}};
        case HapticTypes::Failure:
            return Waveform{{0, MEDIUM_DURATION, LIGHT_DURATION, MEDIUM_DURATION, LIGHT_DURATION, HEAVY_DURATION,
                             LIGHT_DURATION, LIGHT_DURATION},
                            {0, MEDIUM_AMPLITUDE, 0, MEDIUM_AMPLITUDE, 0, HEAVY_AMPLITUDE, 0, LIGHT_AMPLITUDE}};
        default:
            return std::nullopt;
    }
}

int ApiLevel() { return engine::NativeBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT").value_or(0); }

}  // namespace

void Vibration::Vibrate(HapticTypes hapticType, bool defaultToRegulariOSVibrate) {
    (void)defaultToRegulariOSVibrate;  // iOS only
    if (!enabled) return;
    const bool effects = ApiLevel() > LAST_API_WITHOUT_EFFECTS;
    if (hapticType == HapticTypes::Selection) {
        if (effects)
            engine::NativeBridge::VibrateOneShot(LIGHT_DURATION, LIGHT_AMPLITUDE);
        else
            engine::NativeBridge::Vibrate(LIGHT_DURATION);
        return;
    }
    std::optional<Waveform> wave = WaveformOf(hapticType);
    if (!wave) return;
    if (effects)
        engine::NativeBridge::VibrateWaveform(wave->timings, wave->amplitudes, -1);
    else
        engine::NativeBridge::VibratePattern(wave->timings, -1);
}
