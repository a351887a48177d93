#include "engine/input/InputRecorder.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Screen.h"

namespace engine {

void InputRecorder::Capture(long long stepsBeforeInput) {
    if (stepsBeforeInput >= 0) {
        stepClock = true;
        framesAtStep = stepsBeforeInput == lastStep ? framesAtStep + 1 : 0;
        lastStep = stepsBeforeInput;
    }
    auto stamp = [&](Json& e) {
        e["frame"] = Time::frameCount;
        if (stepsBeforeInput < 0) return;
        e["step"] = stepsBeforeInput;
        if (framesAtStep > 0) e["frameInStep"] = framesAtStep;
    };
    const bool held = Input::GetMouseButton(0);
    const Vector2 p{Input::mousePosition.x / static_cast<float>(std::max(1, Screen::width)),
                    Input::mousePosition.y / static_cast<float>(std::max(1, Screen::height))};
    auto event = [&](const char* type) {
        Json e = Json::object();
        stamp(e);
        e["type"] = type;
        e["x"] = std::round(static_cast<double>(p.x) * 10000.0) / 10000.0;
        e["y"] = std::round(static_cast<double>(p.y) * 10000.0) / 10000.0;
        events.push_back(std::move(e));
        last = p;
    };
    // A press and release within one frame shows as a down edge now and an up edge later.
    if (Input::GetMouseButtonDown(0) && !down) {
        event("down");
        down = true;
    } else if (held && down && (std::fabs(p.x - last.x) > 1e-4f || std::fabs(p.y - last.y) > 1e-4f)) {
        event("move");
    }
    if (Input::GetMouseButtonUp(0) && down) {
        event("up");
        down = false;
    }
    for (int k = 1; k < KEY_CODE_COUNT; ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (k >= static_cast<int>(KeyCode::Mouse0) && k <= static_cast<int>(KeyCode::Mouse2)) continue;
        if (!Input::GetKeyDown(key) && !Input::GetKeyUp(key)) continue;
        const char* name = KeyCodeName(key);
        if (std::string(name) == "None") continue;
        for (bool isDown : {true, false}) {
            if (isDown ? !Input::GetKeyDown(key) : !Input::GetKeyUp(key)) continue;
            Json e = Json::object();
            stamp(e);
            e["type"] = isDown ? "keydown" : "keyup";
            e["key"] = name;
            events.push_back(std::move(e));
        }
    }
}

Json InputRecorder::ToJson() const {
    Json doc = header.is_object() ? header : Json::object();
    if (stepClock) doc["clock"] = "step";
    doc["events"] = events;
    return doc;
}

bool InputRecorder::Save(const std::filesystem::path& path) const {
    if (!FileIo::WriteAtomic(path, ToJson().dump(1) + "\n")) {
        Log::Error("Input recording {0}: cannot write the file", path.string());
        return false;
    }
    return true;
}

}  // namespace engine
