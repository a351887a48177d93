/*
 * Passes vibration requests on to VibrationManager while the shared enabled switch is on. Plain,
 * timed, typed and pattern requests test that switch in a Vibrate overload; impact, notification
 * and selection calls become haptic types and go through the same test. Delayed requests and
 * curve-driven feedback run as sequences on the component the caller names. A delay tests the
 * switch when scheduled and again when it fires, whereas the curve loop is tested only at its
 * start. Cancelling goes straight to the manager.
 */
#include "game/haptics/Vibration.h"

#include <optional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/seq/Sequence.h"
#include "engine/seq/SequenceRunner.h"
#include "game/haptics/VibrationManager.h"

namespace {

// Intensity or sharpness used when the caller was to supply a curve for it but passed null.
constexpr float MISSING_CURVE_VALUE = 0.5f;

// Takes the function by value, so it lives in the coroutine's own frame until the delay is over. A
// reference to the caller's temporary lambda would dangle by then.
engine::Sequence AfterDelay(float delay, std::function<void()> vibrate) {
    co_await engine::WaitSeconds{delay};
    vibrate();
}

using OptionalCurve = std::optional<engine::Curve>;

// The loop goes on after the starting call has returned, so it needs its own curve and not the
// caller's pointer. Null becomes an empty optional, which Sample answers with the fallback.
OptionalCurve Copy(const engine::Curve* curve) { return curve != nullptr ? OptionalCurve(*curve) : std::nullopt; }

float Sample(const OptionalCurve& curve, float t, float fallback) { return curve ? curve->Evaluate(t) : fallback; }

// Steps once per frame on scaled time; the transient haptic has no Android rendering, so this loop only
// keeps the pacing an iOS build would feel.
engine::Sequence TransientLoop(float duration, OptionalCurve intensityCurve, float intensity,
                               OptionalCurve sharpnessCurve, float sharpness, float updateInterval) {
    float t = 0.0f;
    float lastUpdate = 0.0f;
    // A duration of zero or less never enters the loop, so the divisions by duration below cannot
    // meet a zero.
    while (t < duration) {
        // The first pulse comes after an interval, not at time 0, and falls on a frame. With
        // duration 0.09, interval 0.03 and frames of 0.02, pulses come at 0.04 and 0.08, where the
        // curves are sampled at about 0.44 and 0.89.
        if (t > lastUpdate + updateInterval) {
            lastUpdate = t;
            Vibration::TransientHaptic(Sample(intensityCurve, t / duration, intensity),
                                       Sample(sharpnessCurve, t / duration, sharpness));
        }
        // Added before the wait, so the time of the current frame is counted. While scaled time
        // stands still, t does too, and the loop keeps waiting.
        t += engine::Time::deltaTime;
        co_await engine::NextFrame{};
    }
}

void StartTransient(float duration, const engine::Curve* intensityCurve, float intensity,
                    const engine::Curve* sharpnessCurve, float sharpness, engine::Component& host, float updateInterval,
                    bool useAndroid) {
    // The switch is read once here; turning it off later does not end a loop that is already
    // running.
    if (!Vibration::enabled || !useAndroid || !VibrationManager::Android()) return;
    engine::StartSequence(host, TransientLoop(duration, Copy(intensityCurve), intensity, Copy(sharpnessCurve),
                                              sharpness, updateInterval));
}

}  // namespace

// The braces around milliseconds and sleep make lists of one element. Parentheses would pick the
// size constructor and give that many zeros instead.
Vibration::VibrationPattern::VibrationPattern(std::int64_t delay, std::int64_t milliseconds, std::int64_t sleep,
                                              int repeatIndex)
    : delay(delay), milliseconds{milliseconds}, sleep{sleep}, repeatIndex(repeatIndex) {}

Vibration::VibrationPattern::VibrationPattern(std::int64_t delay, std::vector<std::int64_t> milliseconds,
                                              std::vector<std::int64_t> sleep, int repeatIndex)
    : delay(delay), milliseconds(std::move(milliseconds)), sleep(std::move(sleep)), repeatIndex(repeatIndex) {}

// Flattens the pattern into Android's alternating wait and vibrate times, starting with the wait.
// Delay 0, milliseconds 100 and 50, sleep 30 and 20 give 0, 100, 30, 50, 20. Pairing stops at the
// shorter list, so with sleep 30 alone the result is 0, 100, 30.
std::vector<std::int64_t> Vibration::VibrationPattern::ToPattern() const {
    std::vector<std::int64_t> pattern{delay};
    for (std::size_t i = 0; i < milliseconds.size() && i < sleep.size(); ++i) {
        pattern.push_back(milliseconds[i]);
        pattern.push_back(sleep[i]);
    }
    return pattern;
}

void Vibration::Vibrate() {
    if (enabled) VibrationManager::Vibrate();
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    if (enabled) VibrationManager::Vibrate(milliseconds);
}

void Vibration::Vibrate(HapticTypes hapticType, bool defaultToRegulariOSVibrate) {
    if (enabled) VibrationManager::Haptic(hapticType, defaultToRegulariOSVibrate);
}

void Vibration::Vibrate(const VibrationPattern& vibrationPattern) {
    // The repeat index counts positions in the flattened list, not pairs: 1 is the first vibration
    // time, 2 the sleep after it.
    if (enabled) VibrationManager::AndroidVibrate(vibrationPattern.ToPattern(), vibrationPattern.RepeatIndex());
}

void Vibration::Impact(IosTapticFeedback::ImpactFeedback index) {
    using IosTapticFeedback::ImpactFeedback;
    // Mapped case by case because the two enums number their kinds differently: Light is 0 here
    // but LightImpact is 4. A value outside the enum matches no case and does nothing.
    switch (index) {
        case ImpactFeedback::Light:
            Vibrate(HapticTypes::LightImpact, false);
            break;
        case ImpactFeedback::Medium:
            Vibrate(HapticTypes::MediumImpact, false);
            break;
        case ImpactFeedback::Heavy:
            Vibrate(HapticTypes::HeavyImpact, false);
            break;
    }
}

void Vibration::Notification(IosTapticFeedback::NotificationFeedback index) {
    using IosTapticFeedback::NotificationFeedback;
    // The numbers are one apart, Success being 0 here and 1 in HapticTypes, so a plain cast would
    // play the wrong kind. Error becomes Failure.
    switch (index) {
        case NotificationFeedback::Success:
            Vibrate(HapticTypes::Success, false);
            break;
        case NotificationFeedback::Warning:
            Vibrate(HapticTypes::Warning, false);
            break;
        case NotificationFeedback::Error:
            Vibrate(HapticTypes::Failure, false);
            break;
    }
}

void Vibration::SelectionUpdate() { Vibrate(HapticTypes::Selection, false); }

void Vibration::VibrateDelayed(float delay, engine::Component& host) {
    // Nothing is scheduled while vibration is off, even if it is turned on before the delay ends.
    // The Vibrate call in the lambda tests again, so turning it off during the delay silences the
    // request.
    if (!enabled) return;
    engine::StartSequence(host, AfterDelay(delay, [] { Vibrate(); }));
}

void Vibration::VibrateDelayed(std::int64_t vibrationMilliseconds, float delay, engine::Component& host) {
    if (!enabled) return;
    // Captured by value, since the parameter is gone by the time the delay ends.
    engine::StartSequence(host, AfterDelay(delay, [vibrationMilliseconds] { Vibrate(vibrationMilliseconds); }));
}

void Vibration::VibrateDelayed(HapticTypes hapticType, float delay, engine::Component& host,
                               bool defaultToRegulariOSVibrate) {
    if (!enabled) return;
    engine::StartSequence(host, AfterDelay(delay, [hapticType, defaultToRegulariOSVibrate] {
                              Vibrate(hapticType, defaultToRegulariOSVibrate);
                          }));
}

void Vibration::ContinuousHpaticWithCurve(float duration, const engine::Curve* intensityCurve, float sharpness,
                                          engine::Component& host, float updateInterval, bool useAndroid) {
    // Sharpness has no curve, so each pulse uses the fixed value given; the default stands in for
    // intensity only when its curve is null.
    StartTransient(duration, intensityCurve, MISSING_CURVE_VALUE, nullptr, sharpness, host, updateInterval, useAndroid);
}

void Vibration::ContinuousHpaticWithCurve(float duration, float intensity, const engine::Curve* sharpnessCurve,
                                          engine::Component& host, float updateInterval, bool useAndroid) {
    // The mirror case: intensity is fixed and sharpness follows the curve.
    StartTransient(duration, nullptr, intensity, sharpnessCurve, MISSING_CURVE_VALUE, host, updateInterval, useAndroid);
}

void Vibration::ContinuousHpaticWithCurve(float duration, const engine::Curve* intensityCurve,
                                          const engine::Curve* sharpnessCurve, engine::Component& host,
                                          float updateInterval, bool useAndroid) {
    StartTransient(duration, intensityCurve, MISSING_CURVE_VALUE, sharpnessCurve, MISSING_CURVE_VALUE, host,
                   updateInterval, useAndroid);
}

// Not tied to the enabled switch, so a vibration begun earlier can still be stopped after the
// player turns vibrations off.
void Vibration::Cancel() { VibrationManager::AndroidCancelVibrations(); }

void Vibration::ContinuousHaptic(float, float, float) {}

void Vibration::TransientHaptic(float, float) {}

void Vibration::UpdateContinuousHaptic(float, float) {}

void Vibration::CreateOneShot(std::int64_t, int) {}

void Vibration::CreateOneShot(std::int64_t milliseconds) { Vibrate(milliseconds); }

void Vibration::BasicVibrate(std::int64_t) { Vibrate(); }

void Vibration::BasicVibrate(const VibrationPattern&) { Vibrate(); }

void Vibration::CreateWaveform(const VibrationPattern& pattern) {
    if (VibrationManager::AndroidSDKVersion() <= VibrationManager::LAST_API_WITHOUT_EFFECTS) {
        BasicVibrate(pattern);
        return;
    }
    Vibrate();
}

void Vibration::CreateWaveform(const VibrationPattern& pattern, const std::vector<int>& amplitudes) {
    (void)amplitudes;
    CreateWaveform(pattern);
}

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "Vibration",
                                                      [] { Vibration::enabled = true; });
}  // namespace
