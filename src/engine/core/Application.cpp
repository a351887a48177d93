#include "engine/core/Application.h"

#include "engine/core/StaticResets.h"

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "Application", [] {
    engine::Application::ResetQuit();
    engine::Application::isFocused = true;
    engine::Application::isPaused = false;
});
}  // namespace
