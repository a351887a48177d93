#pragma once
// Records the primary pointer (and keys) of a run as an input script that ScriptedInputBackend replays:
// call Capture() once a frame after input was polled, Save() at the end. Given the fixed-step count at
// the frame's input phase, events carry it too and the script replays on the fixed-step clock, so a run
// recorded at any frame rate replays step for step; an event in a frame that shares its step count with
// earlier frames (slow motion, pause) also carries how many came before it, so a replay at the same frame
// rate lands on the same frame.
#include <filesystem>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Vector2.h"

namespace engine {

class InputRecorder {
public:
    void Capture() { Capture(-1); }
    void Capture(long long stepsBeforeInput);
    /// Members written beside "events" (what the run started from: seed, versions, save).
    void SetHeader(Json header) { this->header = std::move(header); }
    Json ToJson() const;
    bool Save(const std::filesystem::path& path) const;
    std::size_t EventCount() const { return events.size(); }

private:
    std::vector<Json> events;
    Json header = Json::object();
    bool stepClock = false;
    /// Step clock: the step count of the last capture and how many earlier captures saw it.
    long long lastStep = -1;
    int framesAtStep = 0;
    bool down = false;
    Vector2 last{-1.0f, -1.0f};
};

}  // namespace engine
