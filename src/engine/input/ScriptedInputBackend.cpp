/*
 * Replays timed input into Input, from a JSON script, from the timed helper calls or from a bot's
 * pointer. Load and the helpers turn everything into events, and Add files each one in a frame
 * queue or a fixed-step queue. Once per input phase Poll counts how often the current step count
 * has been seen, drains the frame queue, then the step queue, and finally applies the bot's
 * pointer. Apply keeps each virtual finger's state, so presses, moves and releases reach Input in
 * a consistent order.
 */
#include "engine/input/ScriptedInputBackend.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

constexpr long long FINGER_ID_BASE = 1LL << 40;  // clear of the ids real devices use

// Reads the screen size when the event is applied, so one script fits any resolution: (0.5, 0.5)
// on 1920 by 1080 is (960, 540). No flip is needed, as both sides have their origin at the lower
// left.
Vector2 ToPixels(Vector2 fraction) {
    return {fraction.x * static_cast<float>(Screen::width), fraction.y * static_cast<float>(Screen::height)};
}

// An event's time on its own clock. The frame wins if both are set, the same choice Add makes for
// the queue, so times within one queue are comparable.
long long When(const ScriptedInputBackend::Event& e) { return e.frame >= 0 ? e.frame : e.step; }

// Strict ordering for the sort in Drain. Events it treats as equal keep the order they were added
// in, which is what keeps a down before an up on the same frame.
bool Earlier(const ScriptedInputBackend::Event& a, const ScriptedInputBackend::Event& b) {
    if (When(a) != When(b)) return When(a) < When(b);
    return a.frame < 0 && b.frame < 0 && a.frameInStep < b.frameInStep;
}

/// The text member `key` of an object: "" when absent, nullopt when present but not text.
std::optional<std::string> TextMember(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

bool ScriptedInputBackend::LoadFile(const std::filesystem::path& path) {
    std::optional<std::string> text = FileIo::ReadText(path, MAX_FILE_BYTES);
    if (!text) {
        Log::Error("Input script {0}: cannot open the file", path.string());
        return false;
    }
    // The false argument turns parse exceptions off; a syntax error comes back as a discarded
    // value instead.
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Input script {0}: not valid JSON", path.string());
        return false;
    }
    return Load(doc, path.string());
}

// Accepts an object with an "events" array or a bare array. A wrong overall shape fails the load
// before anything is added, while a bad event is only skipped, so true does not mean that every
// event was taken. Events are appended to those already queued.
bool ScriptedInputBackend::Load(const Json& doc, const std::string& what) {
    const Json* list = nullptr;
    if (doc.is_object() && doc.contains("events") && doc["events"].is_array())
        list = &doc["events"];
    else if (doc.is_array())
        list = &doc;
    if (!list) {
        Log::Error("Input script {0}: expected {{\"events\": [...]}}", what);
        return false;
    }
    // A missing "clock" comes back as "" and selects the frame clock; only a value that isn't text
    // gives nullopt here.
    std::optional<std::string> clock = doc.is_object() ? TextMember(doc, "clock") : std::string();
    if (!clock) {
        Log::Error("Input script {0}: \"clock\" must be \"step\" or \"frame\"", what);
        return false;
    }
    const bool stepClock = *clock == "step";
    std::size_t index = 0, skipped = 0;
    for (const Json& j : *list) {
        // Counted before any check, so the number in a warning is the event's position in the
        // list, starting from 1.
        ++index;
        Event e;
        auto bad = [&](const char* why) {
            Log::Warning("Input script {0}: event {1} skipped: {2}", what, index, why);
            ++skipped;
        };
        if (!j.is_object()) {
            bad("not an object");
            continue;
        }
        const bool hasFrame = j.contains("frame") && j["frame"].is_number_integer();
        const bool hasStep = j.contains("step") && j["step"].is_number_integer();
        // With both "frame": 12 and "step": 40, the step clock picks step 40 and the frame clock
        // picks frame 12. An event with a single key uses that key under either clock. Only one
        // field is set, and the other stays -1.
        if (hasStep && (stepClock || !hasFrame))
            e.step = j["step"].get<long long>();
        else if (hasFrame)
            e.frame = j["frame"].get<long long>();
        if ((e.frame < 0 && e.step < 0)) {
            bad("needs a non-negative integer \"frame\" or \"step\"");
            continue;
        }
        // Ignored for events on the frame clock. The upper bound also keeps the later cast to int
        // in range.
        if (e.step >= 0 && j.contains("frameInStep")) {
            const Json& k = j["frameInStep"];
            if (!k.is_number_integer() || k.get<long long>() < 0 || k.get<long long>() > 1000000) {
                bad("\"frameInStep\" must be a whole number from 0");
                continue;
            }
            e.frameInStep = static_cast<int>(k.get<long long>());
        }
        const std::string type = TextMember(j, "type").value_or("");
        if (type == "down")
            e.type = EventType::Down;
        else if (type == "up")
            e.type = EventType::Up;
        else if (type == "move")
            e.type = EventType::Move;
        else if (type == "keydown")
            e.type = EventType::KeyDown;
        else if (type == "keyup")
            e.type = EventType::KeyUp;
        else if (type == "text")
            e.type = EventType::Text;
        else {
            bad("unknown \"type\"");
            continue;
        }
        // Both coordinates or neither: without them the position stays at -1, which Apply reads as
        // "keep the last one". Clamping means a given position can't be mistaken for that marker.
        if (j.contains("x") || j.contains("y")) {
            if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) {
                bad("\"x\" and \"y\" must both be numbers");
                continue;
            }
            e.position = {Mathf::Clamp01(j["x"].get<float>()), Mathf::Clamp01(j["y"].get<float>())};
        }
        // The limit matters because Finger grows its vector to fit the id.
        if (j.contains("finger")) {
            const Json& finger = j["finger"];
            if (!finger.is_number_integer() || finger.get<long long>() < 0 || finger.get<long long>() > 9) {
                bad("\"finger\" must be 0 to 9");
                continue;
            }
            e.finger = static_cast<int>(finger.get<long long>());
        }
        if (e.type == EventType::KeyDown || e.type == EventType::KeyUp) {
            // A missing or non-text "key" becomes an empty name, which maps to None and is
            // rejected with the unknown ones.
            e.key = KeyCodeFromName(TextMember(j, "key").value_or("").c_str());
            if (e.key == KeyCode::None) {
                bad("unknown \"key\"");
                continue;
            }
        }
        // A missing "text" passes as an empty string; only a value of another type is refused.
        if (e.type == EventType::Text) {
            std::optional<std::string> text = TextMember(j, "text");
            if (!text) {
                bad("\"text\" must be text");
                continue;
            }
            e.text = std::move(*text);
        }
        Add(e);
    }
    Log::Info("Input script {0}: {1} events{2}", what, EventCount(),
              skipped ? fmt::format(", {0} skipped", skipped) : std::string());
    return true;
}

// Only notes that the order was broken; the sort waits for the next Drain, so adding many events
// out of order costs one sort.
void ScriptedInputBackend::Add(const Event& e) {
    Queue& q = e.frame >= 0 ? byFrame : byStep;
    if (!q.events.empty() && When(e) < When(q.events.back())) q.sorted = false;
    q.events.push_back(e);
}

void ScriptedInputBackend::PressAt(long long frame, Vector2 position, int finger) {
    Event e;
    e.frame = frame;
    e.type = EventType::Down;
    e.position = position;
    e.finger = finger;
    Add(e);
}

void ScriptedInputBackend::ReleaseAt(long long frame, int finger) {
    Event e;
    e.frame = frame;
    e.type = EventType::Up;
    e.finger = finger;
    Add(e);
}

void ScriptedInputBackend::MoveAt(long long frame, Vector2 position, int finger) {
    Event e;
    e.frame = frame;
    e.type = EventType::Move;
    e.position = position;
    e.finger = finger;
    Add(e);
}

void ScriptedInputBackend::KeyAt(long long frame, KeyCode key, bool down) {
    Event e;
    e.frame = frame;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.key = key;
    Add(e);
}

void ScriptedInputBackend::TextAt(long long frame, std::string text) {
    Event e;
    e.frame = frame;
    e.type = EventType::Text;
    e.text = std::move(text);
    Add(e);
}

// Overwrites any request not yet polled, so only the last call before a poll takes effect.
void ScriptedInputBackend::SetPointer(bool down, Vector2 position) {
    pointerPending = true;
    pointerDown = down;
    pointerPosition = position;
}

// Creates fingers on demand, up and at the screen centre. The id must not be negative, and growth
// can move the vector, so don't hold the reference across another call.
ScriptedInputBackend::FingerState& ScriptedInputBackend::Finger(int id) {
    if (static_cast<int>(fingers.size()) <= id) fingers.resize(id + 1);
    return fingers[id];
}

void ScriptedInputBackend::Apply(const Event& e) {
    FingerState& f = Finger(e.finger);
    // Runs for all event types, so a key event with a position also moves the stored finger
    // without feeding a move.
    if (e.position.x >= 0.0f) f.position = e.position;
    const long long id = FINGER_ID_BASE + e.finger;
    switch (e.type) {
        case EventType::Down:
            // A second down on a held finger is a drag. This lets a bot call SetPointer(true, ...)
            // every frame and produce one touch followed by moves.
            if (f.down)
                Input::FeedTouchMove(id, ToPixels(f.position));
            else
                Input::FeedTouchDown(id, ToPixels(f.position));
            f.down = true;
            break;
        case EventType::Up:
            // A release without a press feeds nothing, so Input gets no touch end that had no
            // start.
            if (f.down) Input::FeedTouchUp(id, ToPixels(f.position));
            f.down = false;
            break;
        case EventType::Move:
            // With the finger up there is no touch to move, so the motion becomes a mouse hover.
            if (f.down)
                Input::FeedTouchMove(id, ToPixels(f.position));
            else
                Input::FeedMouseMove(ToPixels(f.position));
            break;
        case EventType::KeyDown:
            Input::FeedKey(e.key, true);
            break;
        case EventType::KeyUp:
            Input::FeedKey(e.key, false);
            break;
        case EventType::Text:
            Input::FeedText(e.text);
            break;
    }
}

void ScriptedInputBackend::Drain(Queue& q, bool byFrames) {
    if (!q.sorted) {
        // Sorts only from next onward, leaving applied events in place so that none is replayed or
        // lost.
        std::stable_sort(q.events.begin() + static_cast<std::ptrdiff_t>(q.next), q.events.end(), Earlier);
        q.sorted = true;
    }
    const long long now = byFrames ? Time::frameCount : Time::fixedStepCount;
    // The last input phase before the step count moves takes whatever is still due at this count.
    const bool lastAtStep = !byFrames && Engine::Current() && Engine::Current()->FixedStepsThisFrame() > 0;
    // Overdue events are always due, so one added late still runs at the next poll. At the current
    // step count an event waits for its turn: with frameInStep 2 it applies on the third poll,
    // when pollsAtStep is 2, unless the count is about to move on.
    auto due = [&](const Event& e) {
        if (When(e) != now) return When(e) < now;
        return byFrames || lastAtStep || e.frameInStep <= pollsAtStep;
    };
    while (q.next < q.events.size() && due(q.events[q.next])) Apply(q.events[q.next++]);
}

void ScriptedInputBackend::Poll() {
    // Must run before the drains, which compare against pollsAtStep. Three polls at step count 40
    // see 0, 1 and 2.
    if (Time::fixedStepCount != pollStep) {
        pollStep = Time::fixedStepCount;
        pollsAtStep = 0;
    } else {
        ++pollsAtStep;
    }
    Drain(byFrame, true);
    Drain(byStep, false);
    // Comes last, so a bot's pointer overrides what the script did to finger 0 in the same poll.
    // The flag is cleared so that each request is applied once.
    if (pointerPending) {
        pointerPending = false;
        Event e;
        e.type = pointerDown ? EventType::Down : EventType::Up;
        e.position = pointerPosition;
        Apply(e);
    }
}

}  // namespace engine
