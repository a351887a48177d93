/*
 * Feeds touches, mouse buttons, keys and text into the static Input state and checks what a game
 * would read from it. Each simulated frame opens with BeginFrame, takes its events and closes with
 * EndFrame, and the queries are made afterwards. The last test sends SDL events through the
 * backend instead, which turns them into the same Input state and into application callbacks on
 * components.
 */
#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/HeadlessRender.h"

namespace engine {
namespace {

class InputTest : public test::HeadlessRender {
protected:
    /// One input phase with `feed` as its events.
    template <class Fn>
    void Frame(Fn&& feed) {
        // Presses, releases and text are visible for a single frame, so an empty feed is how a
        // test lets them lapse into held or gone.
        Input::BeginFrame();
        feed();
        Input::EndFrame();
    }
};

TEST_F(InputTest, TouchPhasesRunBeganStationaryMovedEndedThenGone) {
    struct Step {
        const char* action;
        TouchPhase phase;
    };
    // An empty action feeds nothing, and the phase must then fall back to Stationary. The finger
    // still counts as a touch in the frame in which it lifts.
    const Step steps[] = {{"down", TouchPhase::Began},
                          {"", TouchPhase::Stationary},
                          {"move", TouchPhase::Moved},
                          {"", TouchPhase::Stationary},
                          {"up", TouchPhase::Ended}};
    // Shared by all steps: the move raises it from 100 to 130, and the release then uses 130 as
    // well, so the final position is (130,50).
    float x = 100;
    for (const Step& s : steps) {
        Frame([&] {
            const std::string a = s.action;
            if (a == "down") Input::FeedTouchDown(7, {x, 50});
            if (a == "move") Input::FeedTouchMove(7, {x += 30, 50});
            if (a == "up") Input::FeedTouchUp(7, {x, 50});
        });
        ASSERT_EQ(Input::TouchCount(), 1) << s.action;
        EXPECT_EQ(Input::GetTouch(0).phase, s.phase) << s.action;
        // The platform's id 7 is not passed on; the game sees a small number that starts at 0.
        EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    }
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 50));
    Frame([] {});
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "out of range reads a default touch";
}

TEST_F(InputTest, ATapWithinOneFrameShowsBeganThenEnded) {
    // Both events arrive before any query can be made. The release is put off to the next frame,
    // or the game would never see the press.
    Frame([] {
        Input::FeedTouchDown(1, {10, 10});
        Input::FeedTouchUp(1, {10, 10});
    });
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Frame([] {});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame([] {});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, MouseAndItsSynthesizedFingerCountAsOnePress) {
    // Button 0 counts as held while either the mouse button or the finger is down, so two sources
    // for one click give a single press and, later, a single release.
    Frame([] {
        Input::FeedMouseButton(0, true);
        Input::FeedTouchDown(99, {200, 300});
    });
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::AnyKeyDown());
    // The mouse button carries no position, so the pointer takes the finger's.
    EXPECT_EQ(Input::mousePosition, Vector3(200, 300, 0));
    Frame([] {});
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Releasing the button first and the finger later (or the other way) gives one release.
    Frame([] { Input::FeedMouseButton(0, false); });
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Frame([] { Input::FeedTouchUp(99, {200, 300}); });
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A second finger does not press button 0 again.
    Frame([] { Input::FeedTouchDown(1, {1, 1}); });
    // Button 0 is already held through the first finger, so the second adds a touch but no new
    // press.
    Frame([] { Input::FeedTouchDown(2, {2, 2}); });
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

TEST_F(InputTest, KeysAndTextAreFrameEdges) {
    Frame([] {
        Input::FeedKey(KeyCode::Escape, true);
        // The second character takes two bytes in UTF-8, and the text must come back with its
        // bytes unchanged.
        Input::FeedText("h\xC3\xA9");
    });
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::InputString(), "h\xC3\xA9");
    Frame([] { Input::FeedKey(KeyCode::Escape, true); });  // a repeat is no new press
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::InputString().empty());
    Frame([] { Input::FeedKey(KeyCode::Escape, false); });
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // Codes outside the range of keys, below zero or far above, read as not pressed.
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(-5)));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(100000)));
}

TEST_F(InputTest, GyroscopeReadsZeroWithoutASensor) {
    EXPECT_FALSE(Input::IsGyroSupported());
    EXPECT_EQ(Input::gyro.rotationRate, Vector3());
    EXPECT_EQ(Input::gyro.rotationRateUnbiased, Vector3());
    // Identity means no turn at all; a quaternion of four zeros would not be a rotation.
    EXPECT_EQ(Input::gyro.attitude, Quaternion::Identity());
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    for (KeyCode k : {KeyCode::Escape, KeyCode::F1, KeyCode::F12, KeyCode::A, KeyCode::Z, KeyCode::PageUp,
                      KeyCode::PageDown, KeyCode::LeftShift, KeyCode::RightShift, KeyCode::Alpha7, KeyCode::Space})
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    // Lower case is accepted here too, while a name that matches no key gives None.
    EXPECT_EQ(KeyCodeFromName("f5"), KeyCode::F5);
    EXPECT_EQ(KeyCodeFromName("F13"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
}

/// Counts the application callbacks it receives.
class AppWatcher : public Component {
public:
    std::vector<std::string> calls;
    void OnApplicationFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
};

TEST_F(InputTest, SdlEventsMapToInputAndApplicationCallbacks) {
    SdlInputBackend sdl;
    auto* watcher = GameObject::Create("Watcher")->AddComponent<AppWatcher>();
    RunFrames(1);
    auto window = [&](Uint8 ev) {
        // The event starts out zeroed, so the fields that a test leaves unset have a defined
        // value.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        sdl.Handle(e);
    };
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    // Callbacks follow changes of state and not events: focus is already lost, so this repeat adds
    // nothing, and the five events produce four calls.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(Application::isFocused);
    EXPECT_FALSE(Application::isPaused);

    // A desktop click: SDL sends the mouse button and (with the hints) a finger for it.
    Frame([&] {
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = 10;
        down.button.y = 20;
        sdl.Handle(down);
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        // This id is how SDL marks a finger made from the mouse. The click must still count as one
        // press and one touch.
        finger.tfinger.touchId = SDL_MOUSE_TOUCHID;
        finger.tfinger.x = 0.5f;
        finger.tfinger.y = 0.25f;
        sdl.Handle(finger);
    });
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::TouchCount(), 1);
    // SDL gives finger positions as fractions of the window: 0.5 of 540 is 270, and (1 - 0.25) of
    // 960 is 720.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 720)) << "finger y runs down, screen y up";
    Frame([&] {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_PAGEUP;
        sdl.Handle(key);
        key.key.keysym.sym = SDLK_F3;
        sdl.Handle(key);
    });
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::PageUp));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F3));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // The quit request is static state. It is cleared first so that the check proves this event
    // set it, and cleared again so that it does not reach later tests.
    Application::ResetQuit();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    sdl.Handle(quit);
    EXPECT_TRUE(Application::IsQuitRequested());
    Application::ResetQuit();
}

}  // namespace
}  // namespace engine
