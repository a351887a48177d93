// The developer console of the packaged content: typed commands, editing, history, keys and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/Console.h"
#include "game/ui/ConsoleLogEntry.h"
#include "game/ui/UiInputModule.h"
#include "game/ui/UnderLine.h"

namespace {

using engine::Input;
using engine::KeyCode;
using Kelvaro::Console;

// Shared setup for the console tests. Each test gets a live console built from the packaged prefab
// and drives it through fed keys and text, or through ExecuteCommand to skip the typing stage. The
// time scale, frame rate, build flag and content path are process-wide, so they are set before and
// put back after each test.
class ConsoleTest : public engine::test::EngineFixture {
protected:
    // The order matters. The build flag has to be on before the spawn, because a console in a
    // shipped build destroys itself, and the content path has to be set before the asset store is
    // initialized from it. A failed ASSERT here makes gtest skip the test body, so the tests use
    // console without a null check.
    void SetUp() override {
        EngineFixture::SetUp();
        wasDebugBuild = engine::Application::isDebugBuild;
        engine::Application::isDebugBuild = true;
        engine::Time::timeScale = 1.0f;
        engine::Application::targetFrameRate = 60;
        engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
        ASSERT_TRUE(engine::AssetStore::Shared().Initialize());
        console = Spawn();
        ASSERT_NE(console, nullptr);
        Input::BeginFrame();
        RunFrames(1);
    }
    void TearDown() override {
        engine::Time::timeScale = 1.0f;
        engine::Application::targetFrameRate = 60;
        engine::Application::isDebugBuild = wasDebugBuild;
        engine::DataFolder::SetContentPath({});
        EngineFixture::TearDown();
    }
    /// A console from the packaged prefab.
    static Console* Spawn() {
        // Goes through the same prefab the game loads, so the tests also cover the references
        // wired up in it. Null means that either the prefab, the copy or the Console component was
        // not there.
        auto* prefab = engine::AssetStore::Shared().LoadSync<engine::GameObject>("DevConsoleCanvas");
        if (prefab == nullptr) return nullptr;
        engine::GameObject* copy = engine::Instantiate(prefab);
        return copy ? copy->GetComponent<Console>() : nullptr;
    }
    // Input is fed before the frame that should see it. BeginFrame comes after the run, so that
    // one-frame events such as a key going down or typed text do not reach the next frame as well.
    void Frame() {
        RunFrames(1);
        Input::BeginFrame();
    }
    // Takes two frames, one with the key down and one with it up, so that a second Press of the
    // same key counts as a new press.
    void Press(KeyCode key) {
        Input::FeedKey(key, true);
        Frame();
        Input::FeedKey(key, false);
        Frame();
    }
    void Type(const std::string& text) {
        Input::FeedText(text);
        Frame();
    }
    // Presses the key only when the console is closed, since the same key would close an open one.
    // A failed ASSERT here ends this helper, not the calling test.
    void Open() {
        if (!Console::isEnabled) Press(KeyCode::BackQuote);
        ASSERT_TRUE(Console::isEnabled);
    }
    // Reads the shown text of the log entries, oldest first. Entries whose object is gone are
    // skipped, so the result can be shorter than logHistory.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> out;
        for (const auto& entry : console->logHistory)
            if (entry) out.push_back(entry->textField->GetText());
        return out;
    }
    // An empty string can mean two things: no lines at all, or a last line that is itself empty,
    // as the third line of the banner is.
    std::string LastLine() const {
        const std::vector<std::string> lines = LogTexts();
        return lines.empty() ? std::string() : lines.back();
    }

    Console* console = nullptr;
    bool wasDebugBuild = true;
};

TEST_F(ConsoleTest, TypedCommandsActAndLogOneLineEach) {
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Drovia Console V.3.0a", "<color=red><b>2018</b></color>", ""}));
    Open();
    // The newline submits the line. Commands match in either case, but the log echoes them exactly
    // as typed.
    Type("TIME SCALE 2\n");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 2.0f);
    EXPECT_EQ(LastLine(), "<color=#FFFFFF32>TIME SCALE 2</color> - Time scale set to <color=brown><b>2</b></color>");
    // The C++ literal is one backslash. It stays in the field when the input is empty and stands
    // in front of whatever is typed next.
    EXPECT_EQ(console->textField->GetText(), "\\") << "the input line is cleared";

    Type("max fps 30\n");
    EXPECT_EQ(engine::Application::targetFrameRate, 30);
    EXPECT_EQ(LastLine(), "<color=#FFFFFF32>max fps 30</color> - Max FPS set to 30");

    Type("FPS\n");
    EXPECT_TRUE(console->fpsVisible);
    EXPECT_TRUE(console->fpsHolder->ActiveSelf());
    EXPECT_EQ(LastLine(), "<color=#FFFFFF32>FPS</color> - FPS counter <color=green><b>enabled</b></color>");

    // The number of scene lines depends on the content, so only the closing report line is
    // compared.
    Type("list maps\n");
    const std::vector<std::string> lines = LogTexts();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 1], "<color=#FFFFFF32>list maps</color> - All scenes listed");

    const std::size_t before = LogTexts().size();
    Type("title\n");
    EXPECT_EQ(LogTexts().size(), before + 3) << "the banner again, and no report line";

    // The caret is a bar under the character before the cursor: it moves right as text is typed.
    Type("ab");
    Kelvaro::UI::UnderLine* caret = console->textFieldUnderline.Get();
    ASSERT_NE(caret, nullptr);
    ASSERT_TRUE(caret->lineRectTransform);
    // The field holds the backslash at index 0, a at 1 and b at 2, so the bar under b runs from 2
    // up to, but not including, 3.
    EXPECT_EQ(caret->underlineStart, 2);
    EXPECT_EQ(caret->underlineEnd, 3);
    const float afterB = caret->lineRectTransform->anchoredPosition.x;
    EXPECT_GT(caret->lineRectTransform->sizeDelta.x, 0.0f);
    EXPECT_GT(caret->lineRectTransform->sizeDelta.y, 0.0f);
    Type("c");
    EXPECT_GT(caret->lineRectTransform->anchoredPosition.x, afterB);
    // Submits abc as a command to empty the input. Without this the next line would be read as
    // "abccls".
    Type("\n");

    // Clearing drops the recall history together with the log, and leaves no report line of its
    // own behind.
    Type("cls\n");
    EXPECT_TRUE(console->logHistory.empty());
    EXPECT_TRUE(console->commandHistory.empty());
}

TEST_F(ConsoleTest, BadLinesGetOneErrorLineAndChangeNothing) {
    // Covers unknown commands, missing, extra and malformed arguments, values out of range, map
    // names that do not exist or hold a path, an overlong line, and control characters. They go
    // straight to ExecuteCommand, past the filter and length limit that apply to typing, so the
    // command parser has to turn each one down by itself.
    const std::vector<std::string> lines = {"jump",
                                            "time scale",
                                            "time scale abc",
                                            "time scale 1 2",
                                            "time scale -1",
                                            "time scale nan",
                                            "time scale 1e9",
                                            "max fps",
                                            "max fps x",
                                            "max fps 1.5",
                                            "fps now",
                                            "map",
                                            "map nowhere",
                                            "map ../scenes/GameScene",
                                            std::string(64 * 1024, 'a'),
                                            "time scale 2\x01",
                                            "time scale\t2",
                                            "\x1b[2J"};
    Open();
    for (const std::string& line : lines) {
        // Counted anew for each line, so exactly one added entry is required per bad line and an
        // error cannot hide behind an earlier one.
        const std::size_t before = console->logHistory.size();
        console->ExecuteCommand(line);
        Frame();
        // Keeps a failure message readable for the 64 KiB line.
        const std::string shown = line.size() > 40 ? line.substr(0, 40) + "..." : line;
        ASSERT_EQ(console->logHistory.size(), before + 1) << shown;
        EXPECT_NE(LastLine().find(Console::colorBad), std::string::npos) << shown << " -> " << LastLine();
        EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f) << shown;
        EXPECT_EQ(engine::Application::targetFrameRate, 60) << shown;
        EXPECT_TRUE(console->inputText.empty()) << shown;
    }
    // Belongs to the last entry of the list, the one that starts with an escape character.
    EXPECT_EQ(LastLine(), "<color=red><b>Line ignored: it holds control characters</b></color>");

    // Typed: control and non-ASCII characters are dropped with one line, and the line stops at its limit.
    const std::size_t before = console->logHistory.size();
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the c would become part of \xA9. The bytes C3 A9 are one accented letter in UTF-8.
    // Together with the two control characters it is dropped, which leaves "abc" and a single
    // message for the whole batch.
    Type(
        "ab\x01\x7f\xC3\xA9"
        "c");
    EXPECT_EQ(console->inputText, "abc");
    EXPECT_EQ(console->logHistory.size(), before + 1);
    // The x characters are added to the "abc" already there, so the limit holds for the whole line
    // and not for one batch of text. The cut adds one more message, hence before + 2.
    Type(std::string(64 * 1024, 'x'));
    EXPECT_EQ(console->inputText.size(), Console::MAX_INPUT_LENGTH);
    EXPECT_EQ(console->logHistory.size(), before + 2);
}

TEST_F(ConsoleTest, CursorEditingAndHistoryRecall) {
    Open();
    // inputOffset counts back from the end of the line: 0 is behind the last character and -2 is
    // two characters before the end. After two steps left the cursor stands between d and e, so
    // Backspace removes d and X goes in at the same place.
    Type("abcdef");
    Press(KeyCode::LeftArrow);
    Press(KeyCode::LeftArrow);
    Type("\b");
    EXPECT_EQ(console->inputText, "abcef");
    EXPECT_EQ(console->inputOffset, -2) << "the cursor stays two from the end";
    Type("X");
    EXPECT_EQ(console->inputText, "abcXef");
    Press(KeyCode::Delete);
    EXPECT_EQ(console->inputText, "abcXf");
    // Delete removes the e behind the cursor. The cursor itself does not move, but only f is left
    // after it, so the distance to the end shrinks from 2 to 1.
    EXPECT_EQ(console->inputOffset, -1);
    // Nine steps are more than the five characters of "abcXf", so the offset has to stop at minus
    // the length.
    for (int i = 0; i < 9; ++i) Press(KeyCode::LeftArrow);
    EXPECT_EQ(console->inputOffset, -5) << "not before the start";
    // Submits the whole line although the cursor stands at its start.
    Type("\n");
    EXPECT_EQ(LastLine(), "<color=red><b>'abcXf' is an invalid command</b></color>");

    Type("fps\n");
    Type("fps\n");
    Type("time scale 1\n");
    // Oldest first. The repeated fps is kept once, and a line that was not a valid command is
    // remembered too.
    EXPECT_EQ(console->commandHistory, (std::vector<std::string>{"abcXf", "fps", "time scale 1"}));

    // The first Up recalls the newest line; Down walks to older ones, Up back, both stop at the ends.
    Press(KeyCode::UpArrow);
    EXPECT_EQ(console->inputText, "time scale 1");
    Press(KeyCode::DownArrow);
    EXPECT_EQ(console->inputText, "fps");
    Press(KeyCode::DownArrow);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(console->inputText, "abcXf");
    Press(KeyCode::UpArrow);
    EXPECT_EQ(console->inputText, "fps");
    // A recalled line shorter than the cursor's distance from the end brings the cursor inside it.
    Press(KeyCode::DownArrow);
    ASSERT_EQ(console->inputText, "abcXf");
    // Puts the cursor in front of all five characters of "abcXf". For "fps" that would lie two
    // places before the start, so the offset becomes -3, and the x typed next lands in front.
    console->inputOffset = -5;
    Press(KeyCode::UpArrow);
    EXPECT_EQ(console->inputText, "fps");
    EXPECT_EQ(console->inputOffset, -3);
    Type("x");
    EXPECT_EQ(console->inputText, "xfps");
    EXPECT_FALSE(Console::commandHistoryEnabled) << "typing ends the browsing";

    // Escape leaves the history first, then closes the console.
    Press(KeyCode::UpArrow);
    ASSERT_TRUE(Console::commandHistoryEnabled);
    Press(KeyCode::Escape);
    EXPECT_FALSE(Console::commandHistoryEnabled);
    EXPECT_TRUE(Console::isEnabled);
    Press(KeyCode::Escape);
    EXPECT_FALSE(Console::isEnabled);
    // Closing switches off the holder object and not the Console component's work, which is how
    // the toggle keys can still open it again.
    EXPECT_FALSE(console->consoleHolder->GetGameObject().ActiveSelf());
}

TEST_F(ConsoleTest, ToggleKeysAndFunctionKeysWorkOpenOrClosed) {
    Press(KeyCode::BackQuote);
    EXPECT_TRUE(Console::isEnabled);
    EXPECT_TRUE(Console::HasKeyboard());
    // The two bytes are the UTF-8 form of the section sign. It arrives as text rather than as a
    // key, so this takes a different path from the back quote above.
    Type("\xC2\xA7");
    EXPECT_FALSE(Console::isEnabled) << "a typed section sign toggles too";
    // Tab is fed first and stays held during the press of Q, because the pair toggles only as a
    // combination.
    Input::FeedKey(KeyCode::Tab, true);
    Press(KeyCode::Q);
    Input::FeedKey(KeyCode::Tab, false);
    EXPECT_TRUE(Console::isEnabled);
    EXPECT_TRUE(console->inputText.empty()) << "toggle characters are not typed";
    Press(KeyCode::BackQuote);
    ASSERT_FALSE(Console::isEnabled);
    EXPECT_FALSE(Console::HasKeyboard());

    // Any scale other than 1 would do here. It shows that F9 does not bring back the earlier value
    // after a pause.
    engine::Time::timeScale = 2.5f;
    Press(KeyCode::F9);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    Press(KeyCode::F9);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f) << "resumes at 1 whatever the scale was";
    // Pauses again, since the single step below is meant to start from a standstill.
    Press(KeyCode::F9);
    const long long frame = engine::Time::frameCount;
    // Fed by hand because Press runs two frames and would pass over the state in between: the
    // scale is 1 after the first frame, so that the next one advances the game, and 0 again after
    // that.
    Input::FeedKey(KeyCode::F10, true);
    Frame();
    Input::FeedKey(KeyCode::F10, false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f) << "frame " << frame;
    Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f) << "one frame stepped";
}

TEST_F(ConsoleTest, OneConsolePerProcessAndNoneInAShippedBuildWithoutDev) {
    Console* second = Spawn();
    ASSERT_NE(second, nullptr);
    // A Ref becomes empty once its object is destroyed, whereas the raw pointer would dangle. The
    // ASSERT before it rules out a Ref that was empty from the start.
    engine::Ref<Console> secondRef(second);
    RunFrames(1);
    EXPECT_FALSE(secondRef) << "a later console destroys itself";
    EXPECT_EQ(Console::instance.Get(), console);

    // The first console has to be gone before the next spawn. Otherwise the new one would be
    // removed for being second, and the build flag would not be tested. From here on the console
    // member points at a destroyed object and must not be used.
    engine::Destroy(&console->GetGameObject());
    RunFrames(1);
    ASSERT_FALSE(Console::instance);
    engine::Application::isDebugBuild = false;
    engine::Ref<Console> shipped(Spawn());
    RunFrames(1);
    EXPECT_FALSE(shipped);
    EXPECT_FALSE(Console::instance);
    EXPECT_TRUE(HasLog(engine::Log::Level::Info, "start with --dev"));
}

// The handle under the console resizes it by dragging; the UI input module names what the pointer is over.
TEST_F(ConsoleTest, DraggingTheHandleResizesTheConsole) {
    // Fixes the pixel space for the pointer positions below: x 270 is the middle, and y counts up
    // from the bottom edge, so 900 lies 60 pixels under the top.
    engine::Screen::width = 540;
    engine::Screen::height = 960;
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    Open();
    Input::FeedMouseMove({270.0f, 900.0f});
    Frame();
    EXPECT_EQ(UiInputModule::ObjectUnderPointer(), &console->consoleHolder->GetGameObject());
    Input::FeedMouseMove({270.0f, 795.0f});
    Frame();
    // An ASSERT, because the drag that follows means nothing unless the press lands on the handle.
    ASSERT_EQ(UiInputModule::ObjectUnderPointer(), console->resizeHandle.Get());
    EXPECT_EQ(UiInputModule::ObjectUnderPointer(3), nullptr) << "no such finger";

    // The button stays down across the following frames until it is released at the end, so the
    // moves in between count as one drag.
    Input::FeedMouseButton(0, true);
    Frame();
    ASSERT_TRUE(console->resizing);
    Input::FeedMouseMove({270.0f, 745.0f});
    Frame();
    EXPECT_FLOAT_EQ(console->height, 210.0f) << "dragging down makes it taller";
    EXPECT_FLOAT_EQ(console->consoleHolder->sizeDelta.y, 210.0f);
    // Far above the top edge of the 960 pixel screen. Following the pointer there would give a
    // negative height, so the lower limit takes over.
    Input::FeedMouseMove({270.0f, 2000.0f});
    Frame();
    EXPECT_FLOAT_EQ(console->height, 16.0f) << "never shorter than 16";
    Input::FeedMouseButton(0, false);
    Frame();
    EXPECT_FALSE(console->resizing);
}

TEST_F(ConsoleTest, ScreenshotSizesAndPlainNames) {
    struct Case {
        Kelvaro::ScreenShotResolution resolution;
        int width, height;
    };
    using R = Kelvaro::ScreenShotResolution;
    // All names no single size, and 9 is a raw number cast to the type; both end in the 1080 by
    // 1920 default.
    for (const Case& c :
         {Case{R::IPadPRO, 2048, 2732}, Case{R::IPhoneX, 1242, 2208}, Case{R::IPhone6, 1242, 2688},
          Case{R::IPhone6Small, 414, 896}, Case{R::All, 1080, 1920}, Case{static_cast<R>(9), 1080, 1920}}) {
        EXPECT_EQ(Console::GetScreenShotWidth(c.resolution), c.width);
        EXPECT_EQ(Console::GetScreenShotHeight(c.resolution), c.height);
    }
    // Refused are names with a folder part, relative or absolute, a bare extension, another file
    // type and an empty name. The check after the loop makes sure that "../x.png" did not leave a
    // file beside the data folder.
    for (const char* name : {"../x.png", "/tmp/x.png", ".png", "a/b.png", "shot.txt", ""})
        EXPECT_FALSE(Console::TakeScreenShot(name, 10, 10, nullptr, nullptr)) << name;
    EXPECT_FALSE(std::filesystem::exists(DataPath() / ".." / "x.png"));
}

}  // namespace
