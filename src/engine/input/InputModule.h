#pragma once
// Polls the input backends in frame phase 2 (in the order they were added) between Input::BeginFrame
// and Input::EndFrame.
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/input/InputBackend.h"

namespace engine {

class InputModule final : public EngineModule {
public:
    InputModule() = default;
    explicit InputModule(std::unique_ptr<InputBackend> backend) { AddBackend(std::move(backend)); }
    ~InputModule() override;

    /// Adds a backend and returns it (owned by the module).
    InputBackend* AddBackend(std::unique_ptr<InputBackend> backend);
    void PollInput() override;
    void Shutdown() override;

private:
    std::vector<std::unique_ptr<InputBackend>> backends;
};

}  // namespace engine
