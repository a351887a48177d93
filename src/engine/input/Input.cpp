#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/StaticResets.h"

namespace engine {
namespace {
bool ValidKey(KeyCode k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < KEY_CODE_COUNT; }
}  // namespace

bool Input::GetKey(KeyCode k) { return ValidKey(k) && keyHeld[static_cast<int>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return ValidKey(k) && keyDown[static_cast<int>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return ValidKey(k) && keyUp[static_cast<int>(k)]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && buttonHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && buttonDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && buttonUp[b]; }
bool Input::AnyKeyDown() { return anyDown; }

Touch Input::GetTouch(int index) {
    return index >= 0 && index < static_cast<int>(touches.size()) ? touches[index] : Touch{};
}

void Input::BeginFrame() {
    keyDown.fill(false);
    keyUp.fill(false);
    buttonDown.fill(false);
    buttonUp.fill(false);
    anyDown = false;
    inputString.clear();
    // Fingers that ended last frame go; a lift queued behind a same-frame landing shows now.
    std::erase_if(fingers, [](const Finger& f) {
        return !f.endQueued && (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled);
    });
    for (Finger& f : fingers) {
        f.touch.deltaPosition = {};
        f.movedThisFrame = false;
        if (f.endQueued) {
            f.endQueued = false;
            f.touch.phase = f.endPhase;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
    UpdatePrimary();
}

void Input::UpdatePrimary() {
    // Mouse button 0 is held while the left button or any finger is down; edges come from that sum.
    bool fingerDown = false;
    for (const Finger& f : fingers)
        if (f.endQueued || (f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled))
            fingerDown = true;
    const bool held0 = mouseHeld[0] || fingerDown;
    for (int b = 0; b < 3; ++b) {
        const bool held = b == 0 ? held0 : mouseHeld[b];
        if (held && !buttonHeld[b]) buttonDown[b] = anyDown = true;
        if (!held && buttonHeld[b]) buttonUp[b] = true;
        buttonHeld[b] = held;
    }
    touches.clear();
    for (const Finger& f : fingers) touches.push_back(f.touch);
    if (!fingers.empty()) {
        const Vector2 p = fingers.front().touch.position;
        mousePosition = {p.x, p.y, 0.0f};
    }
}

void Input::FeedKey(KeyCode k, bool down) {
    if (!ValidKey(k)) return;
    const int i = static_cast<int>(k);
    if (down && !keyHeld[i]) keyDown[i] = anyDown = true;
    if (!down && keyHeld[i]) keyUp[i] = true;
    keyHeld[i] = down;
}

void Input::FeedMouseButton(int button, bool down) {
    if (button < 0 || button >= 3) return;
    mouseHeld[button] = down;
    UpdatePrimary();
}

void Input::FeedMouseMove(Vector2 p) {
    if (fingers.empty()) mousePosition = {p.x, p.y, 0.0f};
}

int Input::FreeFingerId() {
    for (int id = 0;; ++id)
        if (std::none_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.touch.fingerId == id; }))
            return id;
}

Input::Finger* Input::FindFinger(long long id) {
    for (Finger& f : fingers)
        if (f.sourceId == id && !f.endQueued && f.touch.phase != TouchPhase::Ended &&
            f.touch.phase != TouchPhase::Canceled)
            return &f;
    return nullptr;
}

void Input::FeedTouchDown(long long id, Vector2 p) {
    if (FindFinger(id)) {
        FeedTouchMove(id, p);
        return;
    }
    Finger f;
    f.sourceId = id;
    f.touch.fingerId = FreeFingerId();
    f.touch.position = p;
    f.touch.phase = TouchPhase::Began;
    fingers.push_back(f);
    UpdatePrimary();
}

void Input::FeedTouchMove(long long id, Vector2 p) {
    Finger* f = FindFinger(id);
    if (!f) return;
    f->touch.deltaPosition += p - f->touch.position;
    f->touch.position = p;
    if (f->touch.phase != TouchPhase::Began && f->touch.deltaPosition != Vector2{}) f->touch.phase = TouchPhase::Moved;
    UpdatePrimary();
}

void Input::FeedTouchUp(long long id, Vector2 p, bool canceled) {
    Finger* f = FindFinger(id);
    if (!f) return;
    f->touch.deltaPosition += p - f->touch.position;
    f->touch.position = p;
    const TouchPhase end = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    if (f->touch.phase == TouchPhase::Began) {
        // Landed this very frame: let the game see Began now and the lift next frame.
        f->endQueued = true;
        f->endPhase = end;
    } else {
        f->touch.phase = end;
    }
    UpdatePrimary();
}

void Input::FeedText(const std::string& utf8) { inputString += utf8; }

void Input::Reset() {
    keyHeld.fill(false);
    keyDown.fill(false);
    keyUp.fill(false);
    mouseHeld.fill(false);
    buttonHeld.fill(false);
    buttonDown.fill(false);
    buttonUp.fill(false);
    anyDown = false;
    fingers.clear();
    touches.clear();
    inputString.clear();
    mousePosition = {};
    gyro = Gyroscope{};
    gyroSupported = false;
}

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "Input",
                                                      [] { engine::Input::Reset(); });
}  // namespace
