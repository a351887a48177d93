#pragma once
// Timed input from a script, for headless runs, tests and the autoplay bot. A script is JSON:
//   {"events": [{"frame": 10, "type": "down", "x": 0.5, "y": 0.5},
//               {"step": 40, "type": "up"},
//               {"frame": 12, "type": "move", "x": 0.6, "y": 0.5},
//               {"frame": 30, "type": "keydown", "key": "Escape"}, {"frame": 31, "type": "keyup", "key": "Escape"},
//               {"frame": 50, "type": "text", "text": "help"}]}
// Positions are fractions of the screen, origin at the lower left (missing ones keep the last position).
// An event keyed by "frame" N applies in the input phase of frame N (Time::frameCount == N); one keyed by
// "step" S applies in the first input phase after S fixed steps have run, so step S + 1 sees it.
// "finger" (default 0) selects one of several virtual fingers. With {"clock": "step"} at the top (what
// InputRecorder writes), events that carry both keys replay by "step". While the game runs slowly or is
// paused, several frames pass at one step count: "frameInStep" K (default 0) holds such an event back to
// the input phase that saw K others at that step count before it, though never past the frame whose fixed
// steps move the count on, so a replay at another frame rate still lands on the same step.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/input/InputBackend.h"
#include "engine/input/KeyCode.h"

namespace engine {

class ScriptedInputBackend final : public InputBackend {
public:
    enum class EventType : int { Down = 0, Up = 1, Move = 2, KeyDown = 3, KeyUp = 4, Text = 5 };
    struct Event {
        long long frame = -1;
        long long step = -1;
        /// Step clock: input phases at this step count that come before the event's.
        int frameInStep = 0;
        EventType type = EventType::Down;
        Vector2 position{-1.0f, -1.0f};  // negative: keep the finger's last position
        int finger = 0;
        KeyCode key = KeyCode::None;
        std::string text;
    };

    /// Largest script or recording accepted (about 90 minutes of pointer moves at 60 frames a second).
    static constexpr std::size_t MAX_FILE_BYTES = 32u << 20;

    /// Reads a script file; false (logged) when it is missing or malformed. Bad events are skipped with a
    /// warning.
    bool LoadFile(const std::filesystem::path& path);
    bool Load(const Json& doc, const std::string& what);

    void PressAt(long long frame, Vector2 position, int finger = 0);
    void ReleaseAt(long long frame, int finger = 0);
    void MoveAt(long long frame, Vector2 position, int finger = 0);
    void KeyAt(long long frame, KeyCode key, bool down);
    void TextAt(long long frame, std::string text);
    void Add(const Event& e);

    /// The virtual finger 0 for a bot: down or up at `position` (screen fractions), applied at the next
    /// poll; moving it while down is a move.
    void SetPointer(bool down, Vector2 position);

    void Poll() override;
    /// Every scripted event has been applied.
    bool Finished() const { return byFrame.Finished() && byStep.Finished(); }
    std::size_t EventCount() const { return byFrame.events.size() + byStep.events.size(); }

private:
    struct FingerState {
        bool down = false;
        Vector2 position{0.5f, 0.5f};
    };
    void Apply(const Event& e);
    FingerState& Finger(int id);

    /// Events of one clock (frames or fixed steps), applied in time order, then file order.
    struct Queue {
        std::vector<Event> events;
        std::size_t next = 0;
        bool sorted = true;
        bool Finished() const { return next >= events.size(); }
    };
    void Drain(Queue& q, bool byFrames);

    Queue byFrame;
    Queue byStep;
    /// The step count at the last poll and how many polls saw it before this one.
    long long pollStep = -1;
    int pollsAtStep = 0;
    std::vector<FingerState> fingers;
    bool pointerPending = false;
    bool pointerDown = false;
    Vector2 pointerPosition;
};

}  // namespace engine
