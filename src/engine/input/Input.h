#pragma once
// Input as the game reads it during a frame. The primary pointer is the first touch or the left mouse
// button: with SDL's hints the desktop mouse also arrives as a finger, and mouse button 0 is held while
// either the left button or any finger is down, so one press is counted once. Touch phases: Began in the
// frame a finger lands, Moved or Stationary after, Ended (or Canceled) in the frame it lifts, gone the
// frame after; a finger that lands and lifts within one frame shows Began, then Ended the next frame.
//
// Backends feed events between BeginFrame and EndFrame (the input module calls them in frame phase 2).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/input/Gyroscope.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Buttons 0 (left, merged with the first touch), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Any key or mouse button went down this frame.
    static bool AnyKeyDown();
    static int TouchCount() { return static_cast<int>(touches.size()); }
    /// The touch at `index` in landing order (a default touch when out of range).
    static Touch GetTouch(int index);
    /// Text typed this frame (UTF-8; backspace as '\b', return as '\n').
    static const std::string& InputString() { return inputString; }
    static bool IsGyroSupported() { return gyroSupported; }

    /// Pointer position in pixels, origin at the lower left (z is 0).
    static inline Vector3 mousePosition;
    static inline Gyroscope gyro;

    // ---- Feeding (backends, tests) ----
    static void BeginFrame();
    static void EndFrame() {}
    static void FeedKey(KeyCode key, bool down);
    static void FeedMouseButton(int button, bool down);
    static void FeedMouseMove(Vector2 position);
    /// A finger by the backend's id: lands (down), moves, or lifts (up; canceled when `canceled`).
    static void FeedTouchDown(long long id, Vector2 position);
    static void FeedTouchMove(long long id, Vector2 position);
    static void FeedTouchUp(long long id, Vector2 position, bool canceled = false);
    static void FeedText(const std::string& utf8);
    static void SetGyroSupported(bool supported) { gyroSupported = supported; }
    /// Forgets every key, button and touch (tests; focus loss).
    static void Reset();

private:
    struct Finger {
        long long sourceId;
        Touch touch;
        bool endQueued = false;
        bool movedThisFrame = false;
        TouchPhase endPhase = TouchPhase::Ended;
    };

    static void UpdatePrimary();
    static int FreeFingerId();
    static Finger* FindFinger(long long id);

    static inline std::array<bool, KEY_CODE_COUNT> keyHeld{};
    static inline std::array<bool, KEY_CODE_COUNT> keyDown{};
    static inline std::array<bool, KEY_CODE_COUNT> keyUp{};
    static inline std::array<bool, 3> mouseHeld{};
    static inline std::array<bool, 3> buttonHeld{};
    static inline std::array<bool, 3> buttonDown{};
    static inline std::array<bool, 3> buttonUp{};
    static inline bool anyDown = false;
    static inline std::vector<Finger> fingers;
    static inline std::vector<Touch> touches;
    static inline std::string inputString;
    static inline bool gyroSupported = false;
};

}  // namespace engine
