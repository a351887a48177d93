/*
 * Runs an in-game developer console whose one live object is reached through the static
 * `instance`. Awake claims that place and builds the command list; from then on Update turns typed
 * text and keys into edits of inputText, and a line break into ExecuteCommand. That offers the
 * lower-cased line to the commands, which answer by filling tempConsoleOutput, and the formatted
 * result goes to Log. Log clones an entry from a template, and LayOutLog stacks the clones upwards
 * from the newest. Each edit must keep inputOffset between -inputText.size() and 0, because
 * positions are computed from it unchecked.
 */
#include "game/ui/Console.h"

// Sections: creation · per-frame input · commands · log · refresh · FPS · resizing · screenshots.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/assets/Instantiate.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ConsoleCommand_Cls.h"
#include "game/ui/ConsoleCommand_Exit.h"
#include "game/ui/ConsoleCommand_Fps.h"
#include "game/ui/ConsoleCommand_ListMaps.h"
#include "game/ui/ConsoleCommand_MaxFps.h"
#include "game/ui/ConsoleCommand_ResetMap.h"
#include "game/ui/ConsoleCommand_SwitchMap.h"
#include "game/ui/ConsoleCommand_TimeScale.h"
#include "game/ui/ConsoleCommand_Title.h"
#include "game/ui/ConsoleLogEntry.h"
#include "game/ui/UnderLine.h"

namespace Kelvaro {

namespace {

constexpr uint32_t SECTION_SIGN = 0xA7;

// Advances `i` past the character it decodes, which is why the loops over typed text have no
// increment of their own.
uint32_t NextCodePoint(const std::string& text, std::size_t& i) { return engine::Font::DecodeUtf8(text, i); }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

/// Rounds halves to the even neighbour.
long long RoundHalfEven(double value) { return static_cast<long long>(std::nearbyint(value)); }

/// A plain file name: letters, digits, '_', '-' and '.', not starting with '.', ending in ".png".
bool IsPlainPngName(const std::string& fileName) {
    // The size test runs first, so front() and the suffix comparison never see a string too short
    // for them. The shortest name accepted has five characters, such as "a.png"; "a.PNG" fails
    // because the suffix is case-sensitive.
    if (fileName.size() < 5 || fileName.size() > 128 || fileName.front() == '.') return false;
    if (fileName.compare(fileName.size() - 4, 4, ".png") != 0) return false;
    // Neither '/' nor '\' is in the set, so TakeScreenShot can append the name to its folder
    // without leaving it: "x/a.png" is refused.
    return std::all_of(fileName.begin(), fileName.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------------------

bool Console::HasKeyboard() { return isEnabled || keyboardFrame == engine::Time::frameCount; }

// Both early exits return before `instance` is assigned, so a console that is about to go never
// takes over the static state.
void Console::Awake() {
    // The first console stays; one that comes with a later scene load goes.
    if (consoleGenerated && instance && instance.Get() != this) {
        engine::Destroy(&GetGameObject());
        return;
    }
    if (!engine::Application::isDebugBuild) {
        engine::Log::Info("[Console] The developer console is off in this build; start with --dev to use it");
        engine::Destroy(&GetGameObject());
        return;
    }
    // Must precede DrawStartupASCIIArt: the static Log finds its console through `instance` and
    // drops the text when there is none.
    instance = this;
    // Forced, because isEnabled is normally false here and an unforced call would return before
    // hiding consoleHolder.
    DisableConsole(true);
    GenerateCommands();
    consoleGenerated = true;
    DrawStartupASCIIArt();
    if (ConsoleLogEntry* entry = logHistoryTemplate.Get()) entry->GetGameObject().SetActive(false);
    if (engine::GameObject* holder = fpsHolder.Get()) holder->SetActive(false);
    fpsVisible = false;
    engine::DontDestroyOnLoad(&GetGameObject());
}

void Console::OnDestroy() {
    // A console that goes while another one is the instance leaves it alone; the instance itself (whose handle
    // may already read as empty while it is torn down) takes the console's process state with it.
    if (instance && instance.Get() != this) return;
    // These statics outlive the object. Clearing them lets the Awake of a later console start
    // afresh and keeps HasKeyboard from answering for a console that is gone.
    instance = nullptr;
    consoleGenerated = false;
    isEnabled = false;
    commandHistoryEnabled = false;
    keyboardFrame = -1;
    commands.clear();
}

void Console::GenerateCommands() {
    commands.clear();
    commands.push_back(std::make_unique<ConsoleCommand_Title>());
    commands.push_back(std::make_unique<ConsoleCommand_Cls>());
    commands.push_back(std::make_unique<ConsoleCommand_Exit>());
    commands.push_back(std::make_unique<ConsoleCommand_ResetMap>());
    commands.push_back(std::make_unique<ConsoleCommand_SwitchMap>());
    commands.push_back(std::make_unique<ConsoleCommand_ListMaps>());
    commands.push_back(std::make_unique<ConsoleCommand_Fps>());
    commands.push_back(std::make_unique<ConsoleCommand_MaxFps>());
    commands.push_back(std::make_unique<ConsoleCommand_TimeScale>());
}

void Console::DrawStartupASCIIArt() {
    Log("Drovia Console V." + version);
    Log(colorBad + "2018" + endFormat);
    Log("");
}

void Console::EnableConsole() {
    if (isEnabled) return;
    isEnabled = true;
    if (engine::RectTransform* holder = consoleHolder.Get()) holder->GetGameObject().SetActive(true);
    resizing = false;
    DisableCommandHistory();
    RefreshCommandConsole();
    RefreshFps();
}

void Console::DisableConsole(bool forceDisable) {
    if (!forceDisable && !isEnabled) return;
    isEnabled = false;
    if (engine::RectTransform* holder = consoleHolder.Get()) holder->GetGameObject().SetActive(false);
    RefreshCommandConsole();
    RefreshFps();
}

// ---- Per-frame input --------------------------------------------------------------------------------------

void Console::Update() {
    using engine::Input;
    using engine::KeyCode;
    engine::Transform& self = GetGameObject().GetTransform();
    if (self.GetParent() != nullptr) self.SetAsFirstSibling();

    const std::string& typed = Input::InputString();
    uint32_t lastTyped = 0;
    for (std::size_t i = 0; i < typed.size();) lastTyped = NextCodePoint(typed, i);
    const bool toggle = Input::GetKeyDown(KeyCode::BackQuote) ||
                        (Input::GetKey(KeyCode::Tab) && Input::GetKeyDown(KeyCode::Q)) || lastTyped == SECTION_SIGN;
    if (toggle) {
        // Recorded for closing too: HasKeyboard then stays true for the rest of this frame, so
        // code that asks it does not also act on the key that closed the console.
        keyboardFrame = engine::Time::frameCount;
        if (isEnabled)
            DisableConsole(false);
        else
            EnableConsole();
    } else if (isEnabled) {
        keyboardFrame = engine::Time::frameCount;
        // The first Escape leaves the history recall and a second one closes the console. After
        // closing, HandleTypedText stops at its isEnabled test.
        if (Input::GetKeyDown(KeyCode::Escape)) {
            if (commandHistoryEnabled)
                DisableCommandHistory();
            else
                DisableConsole(false);
        }
        HandleTypedText();
        HandleEditingKeys();
        HandleHistoryKeys();

        if (resizing) {
            // Measured from where the drag began, not added up frame by frame, so clamping loses
            // nothing. Grabbed at mouse y 500 with height 160, a pointer now at 450 gives 160 +
            // (500 - 450) = 210.
            height = origHeight + (origMousePosition.y - GetMousePos().y);
            if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) resizing = false;
        }
        if (Input::GetKey(KeyCode::PageDown)) height += RESIZE_SPEED * engine::Time::unscaledDeltaTime;
        if (Input::GetKey(KeyCode::PageUp)) height -= RESIZE_SPEED * engine::Time::unscaledDeltaTime;
        // The inner max keeps the upper bound from falling below MIN_HEIGHT, since std::clamp is
        // undefined when its bounds cross.
        height = std::clamp(height, MIN_HEIGHT, std::max(MIN_HEIGHT, static_cast<float>(engine::Screen::height)));
        RefreshCommandConsole();
        oldInputText = inputText;
        oldInputOffset = inputOffset;
    }

    // Whether open or not: FPS, pause and single-step, screenshots, and the content pushed below the console.
    deltaTime += (engine::Time::unscaledDeltaTime - deltaTime) * 0.1f;
    // deltaTime closes a tenth of its gap to the real frame time each frame, which steadies the
    // readout: from 0.020 s, a 0.010 s frame gives 0.019 s, about 52.6 FPS, shown as 52. The test
    // avoids a division by zero.
    fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    if (fpsVisible) RefreshFps();
    if (Input::GetKeyDown(KeyCode::F9))
        engine::Time::timeScale = engine::Time::timeScale > 0.0f ? 0.0f : 1.0f;
    else if (Input::GetKeyDown(KeyCode::F10))
        engine::StartSequence(*this, StepOneFrame());
    if (Input::GetKeyDown(KeyCode::F8)) TakeBasicScreenShot();
    if (engine::RectTransform* info = infoContents.Get()) info->anchoredPosition = {0.0f, isEnabled ? -height : 0.0f};
}

void Console::HandleTypedText() {
    const std::string& typed = engine::Input::InputString();
    int rejected = 0;
    int overflow = 0;
    // Testing isEnabled on each pass ends the loop when a command run from this same text closes
    // the console; the remaining characters are dropped.
    for (std::size_t i = 0; i < typed.size() && isEnabled;) {
        const uint32_t c = NextCodePoint(typed, i);
        const int length = static_cast<int>(inputText.size());
        if (c == '\b') {
            // length + inputOffset is the cursor's index. With "abcd" and inputOffset -1 it is 3,
            // so index 2, the 'c', goes; inputOffset stays -1 because it counts from the end,
            // leaving the cursor before the 'd'.
            if (!inputText.empty() && length + inputOffset > 0)
                inputText.erase(static_cast<std::size_t>(length + inputOffset - 1), 1);
            DisableCommandHistory();
        } else if (c == '\n' || c == '\r') {
            ExecuteCommand(inputText);
        } else if (c == '`' || c == SECTION_SIGN || (c >= 0xF700 && c <= 0xF703)) {
            continue;
        } else if (c > 0x7E || IsControl(static_cast<unsigned char>(c))) {
            // The cast keeps only the low byte, so the test against 0x7E is what refuses a code
            // point such as 0x141, whose low byte 0x41 is the letter 'A'.
            ++rejected;
        } else if (inputText.size() >= MAX_INPUT_LENGTH) {
            ++overflow;
        } else {
            inputText.insert(static_cast<std::size_t>(length + inputOffset), 1, static_cast<char>(c));
            DisableCommandHistory();
        }
    }
    if (rejected > 0)
        Log(colorBad + fmt::format("{0} typed character(s) ignored: the console takes printable ASCII only", rejected) +
            endFormat);
    if (overflow > 0)
        Log(colorBad + fmt::format("Input is limited to {0} characters; {1} more ignored", MAX_INPUT_LENGTH, overflow) +
            endFormat);
}

void Console::HandleEditingKeys() {
    using engine::Input;
    using engine::KeyCode;
    const int length = static_cast<int>(inputText.size());
    // Delete takes the character at the cursor. Unlike Backspace it must raise inputOffset, since
    // one character fewer now follows: "abcd" at -2 loses the 'c' and goes to -1, still after the
    // 'b'.
    if (Input::GetKeyDown(KeyCode::Delete) && inputOffset < 0 && !inputText.empty()) {
        inputText.erase(static_cast<std::size_t>(length + inputOffset), 1);
        ++inputOffset;
    }
    // Reads the size again instead of using `length`, which a Delete in the same frame has made
    // stale.
    if (Input::GetKeyDown(KeyCode::LeftArrow) && inputOffset > -static_cast<int>(inputText.size())) --inputOffset;
    if (Input::GetKeyDown(KeyCode::RightArrow) && inputOffset < 0) ++inputOffset;
}

void Console::HandleHistoryKeys() {
    using engine::Input;
    using engine::KeyCode;
    if (commandHistory.empty()) return;
    const bool up = Input::GetKeyDown(KeyCode::UpArrow);
    const bool down = Input::GetKeyDown(KeyCode::DownArrow);
    if (!up && !down) return;
    const int last = static_cast<int>(commandHistory.size()) - 1;
    if (!commandHistoryEnabled)
        EnableCommandHistory();
    else if (up)
        commandHistoryNumber = std::min(commandHistoryNumber + 1, last);
    else
        commandHistoryNumber = std::max(commandHistoryNumber - 1, 0);
    inputText = commandHistory[static_cast<std::size_t>(commandHistoryNumber)];
    // A recalled line shorter than the cursor's distance from the end puts the cursor at its start.
    inputOffset = std::max(inputOffset, -static_cast<int>(inputText.size()));
}

// Lets one frame run at normal speed and then pauses, so F10 pressed while the game runs leaves it
// paused.
engine::Sequence Console::StepOneFrame() {
    engine::Time::timeScale = 1.0f;
    co_await engine::NextFrame{};
    engine::Time::timeScale = 0.0f;
}

// ---- Commands ---------------------------------------------------------------------------------------------

void Console::ExecuteCommand(const std::string& txt) {
    if (txt.empty()) return;
    // `txt` may be inputText itself, as when HandleTypedText calls, so the input is cleared only
    // after the last use of `txt`.
    const auto clearInput = [this] {
        resizing = false;
        DisableCommandHistory();
        inputOffset = 0;
        tempConsoleOutput.clear();
        inputText.clear();
    };
    if (txt.size() > MAX_INPUT_LENGTH) {
        Log(colorBad + fmt::format("Line of {0} characters ignored: the limit is {1}", txt.size(), MAX_INPUT_LENGTH) +
            endFormat);
        clearInput();
        return;
    }
    if (std::any_of(txt.begin(), txt.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
        Log(colorBad + std::string("Line ignored: it holds control characters") + endFormat);
        clearInput();
        return;
    }
    // Stored before the commands run, so "cls" also wipes its own entry from the history. Refused
    // lines never get here.
    LogCommand(txt);
    const std::string lower = Lower(txt);
    // Left empty, this tells FormatCommandOutput that no command answered, so text from an earlier
    // line must not remain.
    tempConsoleOutput.clear();
    // Every command sees the line and decides for itself; if two report, the later one in the list
    // wins because Report overwrites. "CLS" arrives as "cls", gets the report "null" and so logs
    // nothing.
    for (std::size_t i = 0; i < commands.size(); ++i) commands[i]->Execute(lower);
    const std::string line = FormatCommandOutput(txt, tempConsoleOutput);
    if (!line.empty()) Log(line);
    clearInput();
}

std::string Console::FormatCommandOutput(const std::string& currentInput, const std::string& commandOutput) const {
    if (commandOutput.empty()) return colorBad + "'" + currentInput + "' is an invalid command" + endFormat;
    if (commandOutput == "null") return "";
    return "<color=#FFFFFF32>" + currentInput + "</color> - " + commandOutput;
}

void Console::LogCommand(const std::string& txtLog) {
    // Only a repeat of the newest line is dropped: a, a, b, a is stored as a, b, a.
    if (commandHistory.empty() || commandHistory.back() != txtLog) commandHistory.push_back(txtLog);
}

// ---- Log --------------------------------------------------------------------------------------------------

void Console::Log(const std::string& txtLog) {
    Console* console = instance.Get();
    if (console == nullptr) return;
    ConsoleLogEntry* templateEntry = console->logHistoryTemplate.Get();
    engine::RectTransform* holder = console->historyHolder.Get();
    if (templateEntry == nullptr || holder == nullptr) return;
    ConsoleLogEntry* entry = engine::Instantiate(templateEntry, &holder->GetGameObject());
    if (entry == nullptr) return;
    engine::GameObject& line = entry->GetGameObject();
    line.SetActive(true);
    line.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    line.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    if (engine::Text* text = entry->textField.Get()) text->SetText(txtLog);
    console->logHistory.emplace_back(entry);
    if (line.ActiveInHierarchy()) engine::StartSequence(*entry, entry->Flash());
    console->LayOutLog();
}

void Console::Log(int intLog) { Log(std::to_string(intLog)); }

void Console::Log(float floatLog) { Log(fmt::format("{0}", floatLog)); }

// Destroys the line objects and forgets the typed commands as well. An entry whose object is
// already gone reads as null and is skipped.
void Console::ClearConsoleHistory() {
    for (const engine::Ref<ConsoleLogEntry>& entry : logHistory)
        if (ConsoleLogEntry* line = entry.Get()) engine::Destroy(&line->GetGameObject());
    logHistory.clear();
    commandHistory.clear();
}

void Console::EnableCommandHistory() {
    if (commandHistoryEnabled) return;
    commandHistoryEnabled = true;
    commandHistoryNumber = static_cast<int>(commandHistory.size()) - 1;
}

void Console::DisableCommandHistory() {
    commandHistoryEnabled = false;
    commandHistoryNumber = 0;
}

// ---- Refresh ----------------------------------------------------------------------------------------------

void Console::Refresh() {
    RefreshCommandConsole();
    RefreshFps();
}

void Console::RefreshCommandConsole() {
    if (!isEnabled) return;
    // The leading backslash is one character, so each input position moves up by one in `shown`,
    // and the caret has something to mark when the input is empty.
    const std::string shown = "\\" + inputText;
    if (engine::Text* field = textField.Get()) field->SetText(shown);
    if (UI::UnderLine* caret = textFieldUnderline.Get()) {
        // Blinks with a period of 0.4 s: the caret shows while time * 5 rounds to an even number.
        // At 0.4 s that is 2, shown; at 0.6 s it is 3, hidden.
        if (engine::Image* image = caret->lineImage.Get())
            image->GetGameObject().SetActive(RoundHalfEven(engine::Time::time * 5.0) % 2 == 0);
        const int shownLength = static_cast<int>(shown.size());
        // For "abcd" with inputOffset -1, `shown` has 5 characters, so the range runs from 3 to 4
        // and starts at the 'c', the character Backspace would erase. With the cursor before the
        // first character it is 0 to 1, the backslash.
        caret->underlineStart = inputOffset + shownLength - 1;
        caret->underlineEnd = shownLength + inputOffset;
        caret->Refresh();
    }
    if (engine::RectTransform* holder = consoleHolder.Get()) holder->sizeDelta.y = height;
    LayOutLog();
}

void Console::LayOutLog() {
    // Newest line at the bottom; lines that no longer fit above it are switched off. The lines shown are always
    // the newest ones, so the walk stops at the first older line that is already off.
    engine::RectTransform* holder = historyHolder.Get();
    if (holder == nullptr) return;
    const float room = holder->GetRect().height;
    float y = 0.0f;
    // Counts down without wrapping the unsigned index: `k` is tested before the decrement, so the
    // body sees size - 1 down to 0 and an empty log skips it.
    for (std::size_t k = logHistory.size(); k-- > 0;) {
        ConsoleLogEntry* entry = logHistory[k].Get();
        if (entry == nullptr) continue;
        engine::GameObject& line = entry->GetGameObject();
        // The half unit of slack absorbs rounding. With room 130 and 26 per line, the fifth line
        // ends at 130 and fits, while the sixth would end at 156 and does not.
        const bool fits = y + logLineHeight <= room + 0.5f;
        // Lines that are off but now fit do not stop the walk, which is how older lines return
        // when the console grows.
        if (!fits && !line.ActiveSelf()) break;
        line.SetActive(fits);
        if (auto* rect = line.GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0.0f, y};
        y += logLineHeight;
    }
}

// ---- FPS --------------------------------------------------------------------------------------------------

void Console::ToggleFps() {
    if (fpsVisible)
        HideFPS();
    else
        DisplayFPS();
}

void Console::DisplayFPS() {
    if (fpsVisible) return;
    fpsVisible = true;
    if (engine::GameObject* holder = fpsHolder.Get()) holder->SetActive(true);
    RefreshFps();
}

void Console::HideFPS() {
    if (!fpsVisible) return;
    fpsVisible = false;
    if (engine::GameObject* holder = fpsHolder.Get()) holder->SetActive(false);
}

void Console::RefreshFps() {
    if (!fpsVisible) return;
    if (engine::Text* text = fpsText.Get())
        text->SetText(fmt::format("FPS {0}", static_cast<long long>(std::floor(fps))));
}

// ---- Resizing ---------------------------------------------------------------------------------------------

void Console::GrabToResize() {
    if (resizing) return;
    resizing = true;
    origHeight = height;
    origMousePosition = GetMousePos();
}

void Console::OnPointerDown(const engine::PointerEvent& event) {
    // The null test matters when resizeHandle is unset: two null pointers would otherwise compare
    // equal, and such a press would start a drag.
    if (isEnabled && event.current != nullptr && event.current == resizeHandle.Get()) GrabToResize();
}

engine::Vector2 Console::GetMousePos() { return {engine::Input::mousePosition.x, engine::Input::mousePosition.y}; }

// ---- Screenshots ------------------------------------------------------------------------------------------

int Console::GetScreenShotWidth(ScreenShotResolution resolution) {
    // Widths here pair with the heights in GetScreenShotHeight, so a new size needs a case in both
    // switches; one without gets the default 1080 x 1920.
    switch (resolution) {
        case ScreenShotResolution::IPadPRO:
            return 2048;
        case ScreenShotResolution::IPhoneX:
            return 1242;
        case ScreenShotResolution::IPhone6:
            return 1242;
        case ScreenShotResolution::IPhone6Small:
            return 414;
        default:
            return 1080;
    }
}

int Console::GetScreenShotHeight(ScreenShotResolution resolution) {
    switch (resolution) {
        case ScreenShotResolution::IPadPRO:
            return 2732;
        case ScreenShotResolution::IPhoneX:
            return 2208;
        case ScreenShotResolution::IPhone6:
            return 2688;
        case ScreenShotResolution::IPhone6Small:
            return 896;
        default:
            return 1920;
    }
}

bool Console::TakeScreenShot(const std::string& fileName, int width, int height, engine::Camera* mainCamera,
                             engine::Camera* additionalcamera) {
    // The renderer draws every camera and the UI; the cameras are accepted for callers that name them.
    (void)mainCamera;
    (void)additionalcamera;
    if (!IsPlainPngName(fileName)) {
        engine::Log::Error("Screenshot name '{0}' is not a plain .png file name; no screenshot taken", fileName);
        return false;
    }
    engine::RenderModule* render = engine::RenderModule::Current();
    if (render == nullptr) {
        engine::Log::Warning("Screenshot {0} not taken: nothing is drawn in this run", fileName);
        return false;
    }
    const std::filesystem::path folder = engine::DataFolder::Path() / SCREENSHOT_FOLDER;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Log::Error("Screenshot folder {0} could not be made: {1}", folder.string(), error.message());
        return false;
    }
    return render->CaptureScreenshot(folder / fileName, width, height);
}

void Console::TakeBasicScreenShot() {
    std::vector<ScreenShotResolution> sizes;
    if (screenShotResolution == ScreenShotResolution::All) {
        // Relies on the enumerators running from 0 without gaps and on All being the last; a size
        // placed after All would be left out.
        for (int value = 0; value < static_cast<int>(ScreenShotResolution::All); ++value)
            sizes.push_back(static_cast<ScreenShotResolution>(value));
    } else {
        sizes.push_back(screenShotResolution);
    }
    // The shots show the game and its UI, not the console drawn over them.
    engine::GameObject* shown[2] = {consoleHolder ? &consoleHolder->GetGameObject() : nullptr,
                                    infoContents ? &infoContents->GetGameObject() : nullptr};
    // Remembered so that a console that was closed is not opened by the restore below.
    bool wasActive[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        if (shown[k] == nullptr) continue;
        wasActive[k] = shown[k]->ActiveSelf();
        shown[k]->SetActive(false);
    }
    std::vector<std::string> lines;
    for (ScreenShotResolution size : sizes) {
        // The counter is stored before the shot is attempted, so a failure uses up its number and
        // a later shot gets a new name. With 6 stored, the next file is Shot_7.png, and each entry
        // of `sizes` takes its own number.
        const int n = engine::Preferences::GetInt(SHOTS_TAKEN_KEY, 0) + 1;
        engine::Preferences::SetInt(SHOTS_TAKEN_KEY, n);
        engine::Preferences::Save();
        const std::string fileName = "Shot_" + std::to_string(n) + ".png";
        if (TakeScreenShot(fileName, GetScreenShotWidth(size), GetScreenShotHeight(size), mainCamera.Get(),
                           additionalCamera.Get()))
            lines.push_back("Screenshot " + std::to_string(n) + " saved");
        else
            lines.push_back(colorBad + "Screenshot " + std::to_string(n) + " could not be saved (see the log)" +
                            endFormat);
    }
    // Restored right after the loop, so CaptureScreenshot must have drawn the picture by the time
    // it returns.
    for (int k = 0; k < 2; ++k)
        if (shown[k] != nullptr) shown[k]->SetActive(wasActive[k]);
    // Held back until consoleHolder is restored, because Log starts the flash only on a line that
    // is active in the hierarchy.
    for (const std::string& line : lines) Log(line);
}

void Console::Reflect(engine::Reflector<Console>& r) {
    r.Base<engine::Component>();
    r.Field("infoContents", &Console::infoContents);
    r.Field("consoleHolder", &Console::consoleHolder);
    r.Field("historyHolder", &Console::historyHolder);
    r.Field("textFieldUnderline", &Console::textFieldUnderline);
    r.Field("textField", &Console::textField);
    r.Field("logHistoryTemplate", &Console::logHistoryTemplate);
    r.Field("fpsHolder", &Console::fpsHolder);
    r.Field("fpsText", &Console::fpsText);
    r.Field("resizeHandle", &Console::resizeHandle);
    r.Field("screenShotResolution", &Console::screenShotResolution);
    r.Field("mainCamera", &Console::mainCamera);
    r.Field("additionalCamera", &Console::additionalCamera);
    r.Field("logLineHeight", &Console::logLineHeight);
    r.Field("height", &Console::height);
    r.Method("GrabToResize", &Console::GrabToResize);
    r.Method("TakeBasicScreenShot", &Console::TakeBasicScreenShot);
    r.Method("ToggleFps", &Console::ToggleFps);
}

SKYSTILT_REGISTER_TYPE(Console)

}  // namespace Kelvaro
