#pragma once
// Desktop stand-in for the Android classes the game calls: build constants, the vibrator service, the default
// locale and the native yes/no dialog. The simulated device comes from "device-profile.json" in the data
// folder and the SKYSTILT_API_LEVEL / SKYSTILT_HAS_VIBRATOR environment variables. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class NativeBridge {
public:
    static constexpr const char* PROFILE_FILE_NAME = "device-profile.json";
    /// The amplitude value meaning "the device's default strength".
    static constexpr int DEFAULT_AMPLITUDE = -1;
    /// First API level with amplitude-controlled effects (one-shot with amplitude, waveforms).
    static constexpr int EFFECTS_API_LEVEL = 26;

    struct DeviceProfile {
        int apiLevel = 33;
        bool hasVibrator = true;
    };

    struct VibrationCall {
        enum class Kind { Duration, OneShot, Pattern, Waveform, Cancel };
        Kind kind = Kind::Duration;
        std::vector<std::int64_t> timings;  // Duration/OneShot: one entry; Pattern/Waveform: off, on, off, ...
        std::vector<int> amplitudes;        // OneShot: one entry; Waveform: one per timing
        int repeat = -1;                    // Pattern/Waveform: index to repeat from, -1 = once
        bool operator==(const VibrationCall&) const = default;
    };

    struct DialogCall {
        std::string title, message, yesButton, noButton;
    };

    /// The simulated device; loaded on first use and again after the data folder changes.
    static const DeviceProfile& Profile();
    /// Re-reads the profile file and environment (invalid values are logged and replaced by defaults).
    static void LoadProfile();
    /// Test hook: replaces the simulated device.
    static void SetProfile(DeviceProfile profile);

    /// A static int field of an Android class ("android.os.Build$VERSION", "SDK_INT"); nullopt (logged) for
    /// a field this stand-in does not know.
    static std::optional<int> GetStaticInt(std::string_view className, std::string_view fieldName);
    /// The simulated device's operating-system description, as Android reports it ("Android OS 13 / API-33").
    static std::string OperatingSystemDescription();

    /// vibrate(long): a plain vibration of that many milliseconds.
    static void Vibrate(std::int64_t milliseconds);
    /// VibrationEffect.createOneShot + vibrate; needs API level 26 and amplitude 1..255 or DEFAULT_AMPLITUDE.
    static void VibrateOneShot(std::int64_t milliseconds, int amplitude);
    /// vibrate(long[], int): on/off pattern without amplitudes.
    static void VibratePattern(const std::vector<std::int64_t>& timings, int repeat);
    /// VibrationEffect.createWaveform + vibrate; needs API level 26 and one amplitude 0..255 per timing, or no
    /// amplitudes at all (the timings-only waveform).
    static void VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                                int repeat);
    static void CancelVibration();
    static bool HasVibrator();
    static bool HasAmplitudeControl();
    /// Vibrations the simulated device accepted, in order (a device without vibrator accepts none).
    static const std::vector<VibrationCall>& RecordedVibrations();
    static void ClearRecordedVibrations();
    /// Appends every accepted vibration to `path` as one JSON line, to show what a phone would play; false
    /// (logged) when the file cannot be opened for appending. An empty path stops the log.
    static bool SetHapticsLog(const std::string& path);

    /// java.util.Locale.getDefault().getLanguage() / getCountry(), from the process locale ("en", "US").
    static std::string DefaultLocaleLanguage();
    static std::string DefaultLocaleCountry();

    /// Shows a native yes/no dialog; onAnswer(true) for yes runs on the main thread at the next drain. In
    /// headless mode, or when no dialog can be shown, answers with the headless answer without showing.
    static void ShowDialog(const std::string& title, const std::string& message, const std::string& yesButton,
                           const std::string& noButton, std::function<void(bool yes)> onAnswer);
    /// Opens an http(s) page in the desktop browser (not in headless mode); other schemes are refused.
    static void OpenWebPage(const std::string& url);
    static void SetHeadless(bool headless);
    static bool IsHeadless();
    static void SetHeadlessDialogAnswer(bool yes);
    /// Dialogs requested so far and pages asked to open, for tests.
    static const std::vector<DialogCall>& RecordedDialogs();
    static const std::vector<std::string>& RecordedWebPages();
    static void ClearRecordedDialogs();
};

}  // namespace engine
