/*
 * Feeds real devices into Input through SDL. The constructor starts the sensor and controller
 * subsystems, and Poll then empties SDL's event queue once per call, with Handle sorting each
 * event into pointer, touch, key, text, controller or application state changes. Positions are
 * converted on the way to screen pixels with y pointing up, and key symbols to KeyCode. Gyroscope
 * data does not come through the events: Poll reads it directly afterwards. The destructor closes
 * the devices and resets the shared gyroscope state.
 */
#include "engine/input/SdlInputBackend.h"

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

/// Window pixels (SDL window coordinates, y down) to screen pixels (drawable size, y up).
Vector2 ToScreen(Uint32 windowId, int x, int y) {
    // The window size can differ from the drawable size on high-density displays. In an 800 by 600
    // window drawn at 1600 by 1200, (100, 50) becomes (200, 1100). If the window isn't found, the
    // screen size stands in and the scale is 1.
    int w = Screen::width, h = Screen::height;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
    const float sx = w > 0 ? static_cast<float>(Screen::width) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(Screen::height) / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

// SDL gives touch positions as fractions from the top left, so only y is flipped: (0.25, 0.25) on
// 1600 by 1200 is (400, 900).
Vector2 FingerToScreen(float nx, float ny) {
    return {nx * static_cast<float>(Screen::width), (1.0f - ny) * static_cast<float>(Screen::height)};
}

// Finger ids are only meaningful per touch device, so both go into the key. Down, motion and up
// must all use this same formula for Input to follow one touch.
long long FingerKey(SDL_TouchID touch, SDL_FingerID finger) {
    return static_cast<long long>(touch) * 1000003LL + static_cast<long long>(finger);
}

}  // namespace

SdlInputBackend::SdlInputBackend() {
    // Touches must not also arrive as mouse events, or one tap would count twice. The second hint
    // does the reverse and lets SDL raise touch events from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        sensorsStarted = true;
        // Keeps the first gyroscope that opens; one that fails to open is passed over for the
        // next.
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO) {
                gyroSensor = SDL_SensorOpen(i);
                if (gyroSensor) break;
            }
    }
    // Set in both cases, so without a gyroscope Input is told so explicitly.
    Input::SetGyroSupported(gyroSensor != nullptr);
    Input::gyro.enabled = gyroSensor != nullptr;
    if (gyroSensor) Log::Info("Gyroscope: {0}", SDL_SensorGetName(gyroSensor));
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events on the first poll.
    controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Devices are closed before the subsystem they belong to is shut down, and a subsystem is quit
// only if its start succeeded here.
SdlInputBackend::~SdlInputBackend() {
    if (gyroSensor) SDL_SensorClose(gyroSensor);
    if (sensorsStarted) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    for (SDL_GameController* controller : controllers) SDL_GameControllerClose(controller);
    if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Input::SetGyroSupported(false);
    // Clears the last rotation rate, which would otherwise remain readable with no device behind
    // it.
    Input::gyro = Gyroscope{};
}

// The early return makes the notification fire on changes only, however many events report the
// same state. The flag is set first, so handlers that read it see the new value, and it is kept up
// to date even with no current engine.
void SdlInputBackend::SetFocus(bool focused) {
    if (Application::isFocused == focused) return;
    Application::isFocused = focused;
    if (Engine* e = Engine::Current()) e->SendApplicationFocus(focused);
}

// Works like SetFocus. The filter matters more here, since both window and app lifecycle events
// lead to it and may report the same pause.
void SdlInputBackend::SetPause(bool paused) {
    if (Application::isPaused == paused) return;
    Application::isPaused = paused;
    if (Engine* e = Engine::Current()) e->SendApplicationPause(paused);
}

// SDL's added event carries a device index, which can shift as devices come and go; the instance
// id stays fixed while the device is connected. Looking up that id stops a controller announced
// twice from being opened and listed twice.
void SdlInputBackend::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (SDL_GameControllerFromInstanceID(id) != nullptr) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Warning("Game controller {0} could not be opened: {1}", deviceIndex, SDL_GetError());
        return;
    }
    controllers.push_back(controller);
    const bool rumble = SDL_GameControllerHasRumble(controller) == SDL_TRUE;
    Log::Info("Game controller: {0}{1}", SDL_GameControllerName(controller), rumble ? " (rumble)" : "");
}

// Takes the instance id, which is what the removed event carries, unlike the index used for
// opening. A controller that was never opened gives null and is ignored.
void SdlInputBackend::CloseController(int instanceId) {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(instanceId);
    if (controller == nullptr) return;
    // Dropped from the list before closing, so the destructor can't close the same pointer again.
    std::erase(controllers, controller);
    SDL_GameControllerClose(controller);
}

KeyCode SdlInputBackend::MapKey(int k) {
    // SDL's letter and digit symbols are their ASCII values, as in KeyCode, so a cast is enough:
    // SDLK_a and KeyCode::A are both 97.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(k);
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(k);
    // SDL numbers the function keys differently, but both runs are consecutive, so the offset
    // carries over: F5 is 282 + 4 = 286.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        // The keypad's Enter shares the main key's code, so the game can't tell them apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        // The Android back button acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        default:
            return KeyCode::None;
    }
}

void SdlInputBackend::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            Application::Quit();
            break;
        // On mobile these two events bracket the time in the background; on the desktop,
        // minimizing and restoring the window do the same job below.
        case SDL_APP_WILLENTERBACKGROUND:
            SetPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetPause(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    Application::Quit();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a finger's echo; the finger counts already
            // SDL counts left, middle, right, while the engine's order is left, right, middle.
            // Other buttons give -1, which keeps them from being turned into a key code below.
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            // The position goes first, so the button change happens where the click was, even if
            // no motion event came before it.
            Input::FeedMouseMove(ToScreen(e.button.windowID, e.button.x, e.button.y));
            Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            // Buttons are also fed as keys, so they can be queried by KeyCode: the right button is
            // 323 + 1 = 324, Mouse1.
            if (e.type == SDL_MOUSEBUTTONDOWN && button >= 0)
                Input::FeedKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), true);
            else if (button >= 0)
                Input::FeedKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), false);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedMouseMove(ToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            Input::FeedTouchDown(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                                 FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            Input::FeedTouchMove(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                                 FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            Input::FeedTouchUp(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                               FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped for key state, so a held key counts as one press. The text
            // lines below ignore the repeat flag, so holding Backspace goes on deleting.
            if (e.key.repeat == 0) Input::FeedKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            // SDL's text events carry printable input only, so Backspace and Enter are added to
            // the text stream as control characters.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) Input::FeedText("\b");
            if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                Input::FeedText("\n");
            break;
        case SDL_TEXTINPUT:
            Input::FeedText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            break;
        default:
            break;
    }
}

// Emptying the queue first means all input that has arrived is in place before the frame uses it.
// The gyroscope is sampled once per poll.
void SdlInputBackend::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    if (gyroSensor) {
        float data[3] = {};
        // SDL returns 0 on success; on failure the previous rates stay in place.
        if (SDL_SensorGetData(gyroSensor, data, 3) == 0) {
            Input::gyro.rotationRate = {data[0], data[1], data[2]};
            // No separate bias correction is done, so both fields hold the same rates.
            Input::gyro.rotationRateUnbiased = Input::gyro.rotationRate;
        }
    }
}

}  // namespace engine
