/*
 * Gives developers level shortcuts, a panel that pauses the game, and two readouts. DebugUpdate
 * maps keys to the same actions that Reflect registers by name; apart from TogglePanel itself,
 * these close the panel before doing their work. Keys and opening depend on Available, while the
 * readouts run without that check. SetPanel handles the pause, so later changes of panelEnabled
 * belong there.
 */
#include "game/ui/DebugPanel.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/levels/EnvironmentManager.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/AudioDebugPanel.h"
#include "game/ui/Console.h"
#include "game/ui/GameUI.h"

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    // Blank text must leave here, since substr throws when its start is npos.
    if (begin == std::string::npos) return "";
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

void ShowLabel(engine::Text* label, bool shown) {
    if (label != nullptr) label->GetGameObject().SetActive(shown);
}

}  // namespace

// Evaluated on each call, so a changed remote value affects the next key or toggle, while Start
// applies it to the buttons once.
bool DebugPanel::Available() { return engine::Application::isDebugBuild || Tribbon::remoteConfig.enableDebugMenu != 0; }

// Hides the panel without SetPanel, so the time scale stays untouched. The labels follow the
// static switches, which may already be on.
void DebugPanel::Awake() {
    gm = GameManager::instance;
    if (engine::GameObject* content = panel.Get()) content->SetActive(false);
    panelEnabled = false;
    ShowLabel(fpsText.Get(), fpsEnabled);
    ShowLabel(timerText.Get(), timerEnabled);
}

void DebugPanel::Start() {
    if (!gm) gm = GameManager::instance;
    const bool available = Available();
    for (const engine::Ref<engine::GameObject>& debugButton : debugButtons)
        if (engine::GameObject* shown = debugButton.Get()) shown->SetActive(available);
    if (!available) return;
    if (engine::Text* text = gameVersionText.Get())
        text->SetText("Game Version - " + Trimmed(engine::DeviceInfo::AppVersion()));
    if (engine::Text* text = remoteVersionText.Get())
        text->SetText("Remote Version - " + Tribbon::remoteConfig.AAAremoteConfigVersion);
}

void DebugPanel::DebugUpdate() {
    using engine::Input;
    using engine::KeyCode;
    // Typing in the developer console is not a shortcut; a shipped build without the developer tools has none
    // (Shift+R would wipe a player's progress).
    if (Available() && !Kelvaro::Console::HasKeyboard()) {
        // Left shift is tested first and claims the whole branch, so Shift+R does not also restart
        // the level. The else chain runs at most one action per frame.
        if (Input::GetKey(KeyCode::LeftShift)) {
            if (Input::GetKeyDown(KeyCode::R))
                ResetAll();
            else if (Input::GetKeyDown(KeyCode::S))
                NextEnvironment();
        } else if (Input::GetKeyDown(KeyCode::R)) {
            RestartLevel();
        } else if (Input::GetKeyDown(KeyCode::Q)) {
            FinishLevel();
        } else if (Input::GetKeyDown(KeyCode::S)) {
            NextLevel();
        } else if (Input::GetKeyDown(KeyCode::A)) {
            PrevLevel();
        } else if (Input::GetKeyDown(KeyCode::F)) {
            ToggleFastForward();
        } else if (Input::GetKeyDown(KeyCode::T)) {
            TogglePanel();
        }
    }

    if (fpsEnabled) {
        // Moves the average a tenth of the way to the newest frame: 0.020 s and a frame of 0.030 s
        // give 0.021 s, shown as 48. Unscaled time keeps this working during a pause.
        fpsDeltaTime += (engine::Time::unscaledDeltaTime - fpsDeltaTime) * 0.1f;
        if (engine::Text* text = fpsText.Get(); text && fpsDeltaTime > 0.0f)
            text->SetText(fmt::format("{0:.0f}", 1.0f / fpsDeltaTime));
    }
    if (timerStartTime > 0.0f) {
        // The float start time can round to just above the double clock, so a negative difference
        // is clamped.
        const double elapsed = std::max(0.0, engine::Time::time - static_cast<double>(timerStartTime));
        // Rounded down before splitting: 5.0625 s becomes 5062, shown as 5.062.
        const long long milliseconds = static_cast<long long>(std::floor(elapsed * 1000.0));
        if (engine::Text* text = timerText.Get())
            text->SetText(fmt::format("{0:0}.{1:03}", milliseconds / 1000, milliseconds % 1000));
    }
}

void DebugPanel::TogglePanel() { TogglePanel(!panelEnabled); }

// Where the panel is unavailable, even a request to open closes it, without touching the time
// scale.
void DebugPanel::TogglePanel(bool enabled) {
    if (Available()) {
        SetPanel(enabled, true);
    } else if (GetGameObject().ActiveInHierarchy()) {
        SetPanel(false, false);
    }
}

void DebugPanel::SetPanel(bool enabled, bool touchTimeScale) {
    const bool was = panelEnabled;
    panelEnabled = enabled;
    if (engine::GameObject* content = panel.Get()) content->SetActive(enabled);
    // Only a real change may touch the time scale. A second open would otherwise save the paused 0
    // as prevTimeScale, and closing would leave the game frozen.
    if (!touchTimeScale || was == enabled) return;
    if (enabled) {
        prevTimeScale = engine::Time::timeScale;
        engine::Time::timeScale = 0.0f;
    } else {
        engine::Time::timeScale = prevTimeScale;
    }
}

// Falls back to the global instance when the stored reference is empty, and does nothing when both
// are.
void DebugPanel::RestartScene() {
    GameManager* manager = gm.Get();
    if (manager == nullptr) manager = GameManager::instance.Get();
    if (manager != nullptr) manager->RestartScene("");
}

// The save is reset before the restart, so the scene is not reloaded with the old progress.
void DebugPanel::ResetAll() {
    TogglePanel(false);
    Save::gameData.Reset();
    RestartScene();
}

void DebugPanel::NextEnvironment() {
    TogglePanel(false);
    const EnvironmentManager* environments = EnvironmentManager::instance.Get();
    const int gap = environments ? environments->environmentGap : 0;
    if (gap > 0) {
        // Counts the steps to the next multiple of the gap: with a gap of 10, level 23 needs 7 and
        // level 30 a full 10. The check above also prevents a modulo by zero.
        const int steps = gap - (Save::gameData.currentLevel % gap);
        for (int i = 0; i < steps; ++i) Save::gameData.AdvanceLevel();
    }
    RestartScene();
}

void DebugPanel::RestartLevel() {
    TogglePanel(false);
    RestartScene();
}

// Goes through LevelComplete instead of a restart and changes no save data itself.
void DebugPanel::FinishLevel() {
    TogglePanel(false);
    GameManager* manager = gm.Get();
    if (manager == nullptr) manager = GameManager::instance.Get();
    if (manager != nullptr) manager->LevelComplete(true);
}

void DebugPanel::NextLevel() {
    TogglePanel(false);
    Save::gameData.AdvanceLevel();
    RestartScene();
}

void DebugPanel::PrevLevel() {
    TogglePanel(false);
    Save::gameData.ReduceLevel();
    RestartScene();
}

// The panel must close first, because closing writes prevTimeScale and would overwrite the new
// value. Switching off sets 1.0, not the earlier scale.
void DebugPanel::ToggleFastForward() {
    TogglePanel(false);
    fastForwardEnabled = !fastForwardEnabled;
    engine::Time::timeScale = fastForwardEnabled ? fastForwardTimeScale : 1.0f;
}

void DebugPanel::ToggleFPS() {
    TogglePanel(false);
    fpsEnabled = !fpsEnabled;
    ShowLabel(fpsText.Get(), fpsEnabled);
}

void DebugPanel::ToggleTimer() {
    TogglePanel(false);
    timerEnabled = !timerEnabled;
    ShowLabel(timerText.Get(), timerEnabled);
}

// Closing this panel first lifts its pause before the audio panel is toggled.
void DebugPanel::ToggleAudioPanel() {
    TogglePanel(false);
    if (GameUI* ui = GameUI::instance.Get())
        if (::AudioDebugPanel* audio = ui->AudioDebugPanel()) audio->TogglePanel();
}

void DebugPanel::Reflect(engine::Reflector<DebugPanel>& r) {
    r.Base<engine::Component>();
    r.Field("panel", &DebugPanel::panel);
    r.Field("gameVersionText", &DebugPanel::gameVersionText);
    r.Field("remoteVersionText", &DebugPanel::remoteVersionText);
    r.Field("fpsText", &DebugPanel::fpsText);
    r.Field("timerText", &DebugPanel::timerText);
    r.Field("debugButtons", &DebugPanel::debugButtons);
    r.Field("fastForwardTimeScale", &DebugPanel::fastForwardTimeScale);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    r.Method("TogglePanel", static_cast<void (DebugPanel::*)()>(&DebugPanel::TogglePanel));
    r.Method("ResetAll", &DebugPanel::ResetAll);
    r.Method("NextEnvironment", &DebugPanel::NextEnvironment);
    r.Method("RestartLevel", &DebugPanel::RestartLevel);
    r.Method("FinishLevel", &DebugPanel::FinishLevel);
    r.Method("NextLevel", &DebugPanel::NextLevel);
    r.Method("PrevLevel", &DebugPanel::PrevLevel);
    r.Method("ToggleFastForward", &DebugPanel::ToggleFastForward);
    r.Method("ToggleFPS", &DebugPanel::ToggleFPS);
    r.Method("ToggleTimer", &DebugPanel::ToggleTimer);
    r.Method("ToggleAudioPanel", &DebugPanel::ToggleAudioPanel);
}

SKYSTILT_REGISTER_TYPE(DebugPanel)

namespace {
// The switches outlive every panel object, so they need this callback to return to off when the
// registered resets run.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "DebugPanel", [] {
    DebugPanel::fpsEnabled = false;
    DebugPanel::timerEnabled = false;
});
}  // namespace
