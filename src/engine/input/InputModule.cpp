#include "engine/input/InputModule.h"

#include "engine/input/Input.h"

namespace engine {

InputModule::~InputModule() = default;

InputBackend* InputModule::AddBackend(std::unique_ptr<InputBackend> backend) {
    if (!backend) return nullptr;
    backends.push_back(std::move(backend));
    return backends.back().get();
}

void InputModule::PollInput() {
    Input::BeginFrame();
    for (auto& b : backends) b->Poll();
    Input::EndFrame();
}

void InputModule::Shutdown() { Input::Reset(); }

}  // namespace engine
