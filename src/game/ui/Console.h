#pragma once
// Drop-down developer console on its own canvas that survives scene loads. Opens and closes with the back-quote
// key (or Tab+Q, or a typed "§"), takes typed commands with a movable cursor, keeps a command history (Up and
// Down recall it) and a scrolling log of coloured lines, shows an optional FPS readout and can be resized by
// dragging its handle or with Page Up/Page Down. F9 pauses or resumes, F10 steps one frame, F8 takes
// screenshots, whether the console is open or not. It exists only in development builds (or with --dev).
//
// Typed input is limited to printable ASCII and MAX_INPUT_LENGTH characters; a line with anything else gets
// one error line and changes nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/seq/Sequence.h"
#include "engine/ui/PointerHandler.h"
#include "game/ui/ConsoleCommand.h"
#include "game/ui/ScreenShotResolution.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
}  // namespace engine

namespace Kelvaro {

namespace UI {
class UnderLine;
}
class ConsoleLogEntry;

class Console : public engine::Component, public engine::PointerHandler {
    SKYSTILT_OBJECT(Console)
public:
    static constexpr std::size_t MAX_INPUT_LENGTH = 256;
    static constexpr float MIN_HEIGHT = 16.0f;
    static constexpr float RESIZE_SPEED = 256.0f;
    static constexpr const char* SHOTS_TAKEN_KEY = "ShotsTaken";
    static constexpr const char* SCREENSHOT_FOLDER = "ScreenShots";

    static inline std::string version = "3.0a";
    static inline bool consoleGenerated = false;
    static inline bool isEnabled = false;
    static inline engine::Ref<Console> instance;
    static inline std::string colorBad = "<color=red><b>";
    static inline std::string colorVariable = "<color=brown><b>";
    static inline std::string endFormat = "</b></color>";
    static inline std::string wordEnabled = "<color=green><b>enabled</b></color>";
    static inline std::string wordDisabled = "<color=red><b>disabled</b></color>";
    static inline bool commandHistoryEnabled = false;
    static inline std::vector<std::unique_ptr<ConsoleCommand>> commands;

    engine::Ref<engine::RectTransform> infoContents;
    engine::Ref<engine::RectTransform> consoleHolder;
    engine::Ref<engine::RectTransform> historyHolder;
    engine::Ref<UI::UnderLine> textFieldUnderline;
    engine::Ref<engine::Text> textField;
    engine::Ref<ConsoleLogEntry> logHistoryTemplate;
    engine::Ref<engine::GameObject> fpsHolder;
    engine::Ref<engine::Text> fpsText;
    /// The drag handle: a press on it starts GrabToResize.
    engine::Ref<engine::GameObject> resizeHandle;
    ScreenShotResolution screenShotResolution = ScreenShotResolution::All;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> additionalCamera;
    /// Height of one log line, canvas units.
    float logLineHeight = 26.0f;
    float height = 160.0f;
    float origHeight = 0.0f;
    bool fpsVisible = false;
    std::string inputText;
    std::string oldInputText;
    int oldInputOffset = 0;
    /// Cursor position from the end of inputText: 0 at the end, -k k characters before it; never positive.
    int inputOffset = 0;
    engine::Vector2 origMousePosition;
    bool resizing = false;
    float deltaTime = 0.0f;
    float fps = 0.0f;
    std::vector<engine::Ref<ConsoleLogEntry>> logHistory;
    std::vector<std::string> commandHistory;
    std::string tempConsoleOutput;
    int commandHistoryNumber = 0;

    /// True while the console takes the keyboard (open, or closed during this frame).
    static bool HasKeyboard();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEvent& event) override;

    virtual void GenerateCommands();
    virtual void DrawStartupASCIIArt();

    void EnableConsole();
    void DisableConsole(bool forceDisable);
    void ExecuteCommand(const std::string& txt);
    void LogCommand(const std::string& txtLog);
    std::string FormatCommandOutput(const std::string& currentInput, const std::string& commandOutput) const;
    static void Log(const std::string& txtLog);
    static void Log(int intLog);
    static void Log(float floatLog);
    void ClearConsoleHistory();
    void EnableCommandHistory();
    void DisableCommandHistory();
    void Refresh();
    void RefreshCommandConsole();
    void ToggleFps();
    void DisplayFPS();
    void HideFPS();
    void RefreshFps();
    void GrabToResize();
    void TakeBasicScreenShot();
    std::string TextFromBool(bool sb) const { return sb ? wordEnabled : wordDisabled; }
    static engine::Vector2 GetMousePos();

    static int GetScreenShotWidth(ScreenShotResolution resolution);
    static int GetScreenShotHeight(ScreenShotResolution resolution);
    /// Renders the game and its UI at width x height into the data folder's "ScreenShots" folder as fileName
    /// (a plain file name ending in ".png"); false (logged) when it could not.
    static bool TakeScreenShot(const std::string& fileName, int width, int height, engine::Camera* mainCamera,
                               engine::Camera* additionalcamera);

    static void Reflect(engine::Reflector<Console>& r);

private:
    void HandleTypedText();
    void HandleEditingKeys();
    void HandleHistoryKeys();
    void LayOutLog();
    engine::Sequence StepOneFrame();

    static inline long long keyboardFrame = -1;
};

}  // namespace Kelvaro
