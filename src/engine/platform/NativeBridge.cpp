#include "engine/platform/NativeBridge.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FileIo.h"

namespace engine {
namespace {

constexpr int MIN_API_LEVEL = 1;
constexpr int MAX_API_LEVEL = 1000;
constexpr std::uint16_t DEFAULT_RUMBLE = 0xB000;
// Controllers cannot repeat a waveform by themselves; a repeating one rumbles this long or until cancelled.
constexpr std::uint32_t REPEAT_RUMBLE_MS = 10000;

struct BridgeState {
    NativeBridge::DeviceProfile profile;
    std::uint64_t profileGeneration = 0;
    std::vector<NativeBridge::VibrationCall> vibrations;
    std::vector<NativeBridge::DialogCall> dialogs;
    std::vector<std::string> webPages;
    bool headless = false;
    bool headlessAnswer = false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> hapticsLog{nullptr, &std::fclose};
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "1" || text == "true" || text == "yes") return true;
    if (text == "0" || text == "false" || text == "no") return false;
    return std::nullopt;
}

void ReadProfile(NativeBridge::DeviceProfile& profile) {
    const auto path = DataFolder::File(NativeBridge::PROFILE_FILE_NAME);
    if (auto text = FileIo::ReadText(path, FileIo::RECORD_MAX_BYTES)) {
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Error("{0} is not a JSON object; using the default device profile", path.string());
        } else {
            auto api = doc.find("apiLevel");
            if (api != doc.end()) {
                if (api->is_number_integer() && *api >= MIN_API_LEVEL && *api <= MAX_API_LEVEL) {
                    profile.apiLevel = api->get<int>();
                } else {
                    Log::Warning("{0}: apiLevel must be an integer 1..1000; keeping {1}", path.string(),
                                 profile.apiLevel);
                }
            }
            auto vibrator = doc.find("hasVibrator");
            if (vibrator != doc.end()) {
                if (vibrator->is_boolean()) {
                    profile.hasVibrator = vibrator->get<bool>();
                } else {
                    Log::Warning("{0}: hasVibrator must be true or false; ignoring it", path.string());
                }
            }
        }
    }
    if (const char* env = std::getenv("SKYSTILT_API_LEVEL"); env != nullptr && env[0] != '\0') {
        auto level = ParseInt(env);
        if (level && *level >= MIN_API_LEVEL && *level <= MAX_API_LEVEL) {
            profile.apiLevel = *level;
        } else {
            Log::Warning("SKYSTILT_API_LEVEL must be an integer 1..1000; keeping {0}", profile.apiLevel);
        }
    }
    if (const char* env = std::getenv("SKYSTILT_HAS_VIBRATOR"); env != nullptr && env[0] != '\0') {
        if (auto has = ParseBool(env)) {
            profile.hasVibrator = *has;
        } else {
            Log::Warning("SKYSTILT_HAS_VIBRATOR must be 1/0, true/false or yes/no; ignoring it");
        }
    }
}

BridgeState& Ready() {
    BridgeState& s = State();
    if (s.profileGeneration != DataFolder::Generation()) NativeBridge::LoadProfile();
    return s;
}

bool EffectsAvailable(const char* call) {
    int level = Ready().profile.apiLevel;
    if (level >= NativeBridge::EFFECTS_API_LEVEL) return true;
    Log::Error("{0}: VibrationEffect needs API level {1}, device has {2}; not vibrating", call,
               NativeBridge::EFFECTS_API_LEVEL, level);
    return false;
}

std::uint16_t RumbleStrength(int amplitude) {
    if (amplitude == NativeBridge::DEFAULT_AMPLITUDE) return DEFAULT_RUMBLE;
    return static_cast<std::uint16_t>(std::clamp(amplitude, 0, 255) * 257);
}

// Plays on every open game controller; does nothing unless the game-controller subsystem is up.
void Rumble(std::uint16_t strength, std::uint32_t milliseconds) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (controller != nullptr) SDL_GameControllerRumble(controller, strength, strength, milliseconds);
    }
}

void RumbleFor(const NativeBridge::VibrationCall& call) {
    using Kind = NativeBridge::VibrationCall::Kind;
    if (call.kind == Kind::Cancel) {
        Rumble(0, 0);
        return;
    }
    std::int64_t total = std::accumulate(call.timings.begin(), call.timings.end(), std::int64_t{0});
    std::uint32_t ms = call.repeat >= 0 ? REPEAT_RUMBLE_MS
                                        : static_cast<std::uint32_t>(std::min<std::int64_t>(total, REPEAT_RUMBLE_MS));
    std::uint16_t strength = DEFAULT_RUMBLE;
    if (!call.amplitudes.empty()) {
        int peak = *std::max_element(call.amplitudes.begin(), call.amplitudes.end());
        strength = RumbleStrength(peak);
    }
    if (ms > 0 && strength > 0) Rumble(strength, ms);
}

const char* KindName(NativeBridge::VibrationCall::Kind kind) {
    using Kind = NativeBridge::VibrationCall::Kind;
    switch (kind) {
        case Kind::Duration:
            return "duration";
        case Kind::OneShot:
            return "oneShot";
        case Kind::Pattern:
            return "pattern";
        case Kind::Waveform:
            return "waveform";
        case Kind::Cancel:
            return "cancel";
    }
    return "unknown";
}

void WriteHapticsLog(std::FILE* file, const NativeBridge::VibrationCall& call) {
    nlohmann::json line = {{"frame", Time::frameCount},     {"time", Time::time},
                           {"kind", KindName(call.kind)},   {"timings", call.timings},
                           {"amplitudes", call.amplitudes}, {"repeat", call.repeat}};
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}

void Play(NativeBridge::VibrationCall call) {
    BridgeState& s = Ready();
    if (!s.profile.hasVibrator) return;
    RumbleFor(call);
    if (s.hapticsLog) WriteHapticsLog(s.hapticsLog.get(), call);
    s.vibrations.push_back(std::move(call));
}

bool TimingsValid(const std::vector<std::int64_t>& timings, int repeat, const char* call) {
    bool ok = !timings.empty() && std::all_of(timings.begin(), timings.end(), [](auto t) { return t >= 0; }) &&
              std::any_of(timings.begin(), timings.end(), [](auto t) { return t > 0; }) && repeat >= -1 &&
              repeat < static_cast<int>(timings.size());
    if (!ok) Log::Error("{0}: invalid timings or repeat index {1}; not vibrating", call, repeat);
    return ok;
}

bool IsWebUrl(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower.starts_with("https://") || lower.starts_with("http://");
}

}  // namespace

const NativeBridge::DeviceProfile& NativeBridge::Profile() { return Ready().profile; }

void NativeBridge::LoadProfile() {
    BridgeState& s = State();
    DeviceProfile profile;
    ReadProfile(profile);
    s.profile = profile;
    s.profileGeneration = DataFolder::Generation();
}

void NativeBridge::SetProfile(DeviceProfile profile) {
    BridgeState& s = State();
    s.profile = profile;
    s.profileGeneration = DataFolder::Generation();
}

std::optional<int> NativeBridge::GetStaticInt(std::string_view className, std::string_view fieldName) {
    if (className == "android.os.Build$VERSION" && fieldName == "SDK_INT") return Profile().apiLevel;
    if (className == "android.os.VibrationEffect" && fieldName == "DEFAULT_AMPLITUDE") return DEFAULT_AMPLITUDE;
    Log::Error("Native bridge: no static int field {0}.{1}", className, fieldName);
    return std::nullopt;
}

std::string NativeBridge::OperatingSystemDescription() {
    return "Android OS (desktop) / API-" + std::to_string(Profile().apiLevel);
}

void NativeBridge::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    Play({VibrationCall::Kind::Duration, {milliseconds}, {}, -1});
}

void NativeBridge::VibrateOneShot(std::int64_t milliseconds, int amplitude) {
    if (!EffectsAvailable("createOneShot")) return;
    if (milliseconds <= 0 || !(amplitude == DEFAULT_AMPLITUDE || (amplitude >= 1 && amplitude <= 255))) {
        Log::Error("createOneShot: invalid duration {0} or amplitude {1}; not vibrating", milliseconds, amplitude);
        return;
    }
    Play({VibrationCall::Kind::OneShot, {milliseconds}, {amplitude}, -1});
}

void NativeBridge::VibratePattern(const std::vector<std::int64_t>& timings, int repeat) {
    if (!TimingsValid(timings, repeat, "vibrate(pattern)")) return;
    Play({VibrationCall::Kind::Pattern, timings, {}, repeat});
}

void NativeBridge::VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                                   int repeat) {
    if (!EffectsAvailable("createWaveform") || !TimingsValid(timings, repeat, "createWaveform")) return;
    bool amplitudesOk = amplitudes.empty() || (amplitudes.size() == timings.size() &&
                                               std::all_of(amplitudes.begin(), amplitudes.end(), [](int a) {
                                                   return a == DEFAULT_AMPLITUDE || (a >= 0 && a <= 255);
                                               }));
    if (!amplitudesOk) {
        Log::Error("createWaveform: amplitudes must be 0..255, one per timing; not vibrating");
        return;
    }
    Play({VibrationCall::Kind::Waveform, timings, amplitudes, repeat});
}

void NativeBridge::CancelVibration() { Play({VibrationCall::Kind::Cancel, {}, {}, -1}); }

bool NativeBridge::HasVibrator() { return Profile().hasVibrator; }

bool NativeBridge::HasAmplitudeControl() { return Profile().hasVibrator && Profile().apiLevel >= EFFECTS_API_LEVEL; }

const std::vector<NativeBridge::VibrationCall>& NativeBridge::RecordedVibrations() { return State().vibrations; }

void NativeBridge::ClearRecordedVibrations() { State().vibrations.clear(); }

bool NativeBridge::SetHapticsLog(const std::string& path) {
    BridgeState& s = State();
    s.hapticsLog.reset();
    if (path.empty()) return true;
    s.hapticsLog.reset(std::fopen(path.c_str(), "a"));
    if (!s.hapticsLog) {
        Log::Error("Haptics log {0} cannot be opened for writing", path);
        return false;
    }
    return true;
}

std::string NativeBridge::DefaultLocaleLanguage() {
    std::string code = DeviceInfo::SystemLanguageCode();
    return code.empty() ? "en" : code;  // the JVM reports the C/POSIX locale as English
}

std::string NativeBridge::DefaultLocaleCountry() { return DeviceInfo::SystemCountryCode(); }

void NativeBridge::ShowDialog(const std::string& title, const std::string& message, const std::string& yesButton,
                              const std::string& noButton, std::function<void(bool yes)> onAnswer) {
    BridgeState& s = State();
    s.dialogs.push_back({title, message, yesButton, noButton});
    bool yes = s.headlessAnswer;
    if (!s.headless) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, yesButton.c_str()},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, noButton.c_str()},
        };
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        data.title = title.c_str();
        data.message = message.c_str();
        data.numbuttons = 2;
        data.buttons = buttons;
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) == 0) {
            yes = pressed == 0;
        } else {
            Log::Warning("Native dialog could not be shown ({0}); answering {1}", SDL_GetError(), yes ? "yes" : "no");
        }
    }
    if (onAnswer) MainThread::Post([onAnswer = std::move(onAnswer), yes] { onAnswer(yes); });
}

void NativeBridge::OpenWebPage(const std::string& url) {
    if (!IsWebUrl(url)) {
        Log::Error("Native bridge: refusing to open a page that is not an http(s) URL");
        return;
    }
    BridgeState& s = State();
    s.webPages.push_back(url);
    if (!s.headless && SDL_OpenURL(url.c_str()) != 0) Log::Warning("Could not open a web page: {0}", SDL_GetError());
}

void NativeBridge::SetHeadless(bool headless) { State().headless = headless; }

bool NativeBridge::IsHeadless() { return State().headless; }

void NativeBridge::SetHeadlessDialogAnswer(bool yes) { State().headlessAnswer = yes; }

const std::vector<NativeBridge::DialogCall>& NativeBridge::RecordedDialogs() { return State().dialogs; }

const std::vector<std::string>& NativeBridge::RecordedWebPages() { return State().webPages; }

void NativeBridge::ClearRecordedDialogs() {
    State().dialogs.clear();
    State().webPages.clear();
}

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "NativeBridge", [] {
    engine::NativeBridge::SetProfile({});
    engine::NativeBridge::ClearRecordedVibrations();
});
}  // namespace
