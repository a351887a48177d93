#pragma once
// Records the primary pointer (and keys) of a run as an input script that ScriptedInputBackend replays:
// call Capture() once a frame after input was polled, Save() at the end.
#include <filesystem>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Vector2.h"

namespace engine {

class InputRecorder {
public:
    void Capture();
    Json ToJson() const;
    bool Save(const std::filesystem::path& path) const;
    std::size_t EventCount() const { return events.size(); }

private:
    std::vector<Json> events;
    bool down = false;
    Vector2 last{-1.0f, -1.0f};
};

}  // namespace engine
